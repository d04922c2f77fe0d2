// A fresh session of the window for each test: the real application opens its main window, every
// dialog is recorded, and the window is closed through the exit command afterwards.
#pragma once

#include "app/velloc_app.h"
#include "tests/gui/dialog_recorder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <wx/window.h>

#include <filesystem>
#include <functional>
#include <string>

class CChapterPreviewDlg;
class CVellocView;
class wxDialog;
class wxListCtrl;
class wxTextCtrl;

namespace velloc::test
{

CVellocApp& App();

// A path as wx holds it.
wxString Wx(const std::filesystem::path& path);

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Lets pending events, repaints and idle work happen.
void Pump();

// For DialogRecorder::OnOtherDialog: the dialog must be the chapter preview, which `use` gets.
std::function<void(wxDialog&)> WithPreview(std::function<void(CChapterPreviewDlg&)> use);
// The preview's list of rows.
wxListCtrl& ListOf(CChapterPreviewDlg& preview);
// Presses `key` in the list with `row` as its focused row, as the keyboard delivers it.
void PressKeyOnRow(wxListCtrl& list, long row, int key);

class GuiSession : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Ends this session through the exit command and starts the next one (settings written in
    // between take effect).
    void Restart();
    void CloseMainWindow();

    CMainFrame* Frame() const { return App().GetMainFrame(); }
    CVellocView* View() const { return App().GetView(); }
    wxWindow* Control(int id) const;
    wxTextCtrl* Field(int id) const;
    wxString FieldText(int id) const;
    void SetFieldText(int id, const wxString& text) const;

    // A click on a button as the toolkit delivers it: through the window's safe event handling,
    // so that an error leaving the handler reaches the application's funnel.
    void ClickButton(int id) const;
    // Presses 准备好了 and waits until the run it started (if any) has ended and its boxes are
    // recorded.
    void RunThroughTheButton();
    // A command as a key of the accelerator table or a menu delivers it to the frame.
    void SendCommand(int id) const;

    // A file in the temp folder; `bytes` as written.
    std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) const;

    DialogRecorder recorder;
    TempFolder temp;
};

} // namespace velloc::test
