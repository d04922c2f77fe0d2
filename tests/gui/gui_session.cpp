// A fresh session of the window for each test.
#include "tests/gui/gui_session.h"

#include "app/chapter_preview_dlg.h"
#include "app/resource.h"
#include "app/velloc_view.h"
#include "tests/support/file_bytes.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/time.h>

namespace velloc::test
{

CVellocApp& App()
{
    // gui_main installs a CVellocApp as the wx application, and this function hands that object
    // back.
    return *dynamic_cast<CVellocApp*>(wxTheApp);
}

void Pump()
{
    // Handling one event can queue more, such as CallAfter work, so several rounds are run;
    // Yield(true) skips a yield that is already in progress instead of nesting it.
    for (int i = 0; i < 5; ++i)
    {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const wxLongLong end = wxGetLocalTimeMillis() + timeoutMs;
    // The condition is checked before any pumping, so one that already holds returns true at once,
    // and a timeout returns false without a last check.
    while (!done())
    {
        if (wxGetLocalTimeMillis() > end)
        {
            return false;
        }
        Pump();
        wxMilliSleep(10);
    }
    return true;
}

std::function<void(wxDialog&)> WithPreview(std::function<void(CChapterPreviewDlg&)> use)
{
    return [use = std::move(use)](wxDialog& dialog)
    {
        auto* preview = dynamic_cast<CChapterPreviewDlg*>(&dialog);
        // In this void lambda, ASSERT_NE returns early, so `use` never runs on a different dialog
        // and the failure is recorded.
        ASSERT_NE(preview, nullptr) << "a dialog other than the preview";
        use(*preview);
    };
}

wxListCtrl& ListOf(CChapterPreviewDlg& preview)
{
    auto* list = dynamic_cast<wxListCtrl*>(preview.FindWindow(IDC_PREVIEW_LIST));
    EXPECT_NE(list, nullptr);
    return *list;
}

void PressKeyOnRow(wxListCtrl& list, long row, int key)
{
    // Both the mask and the state are focused|selected, so a key handler that reads the focused or
    // selected item sees `row`.
    list.SetItemState(row, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                      wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = key;
    press.SetEventObject(&list);
    // The event goes straight to the list's own handlers, with the list as its source.
    list.HandleWindowEvent(press);
}

void GuiSession::SetUp()
{
    // The recorder starts before the window opens, so dialogs shown during opening are recorded
    // too.
    recorder.Start();
    // Every test starts as a first start: no placement saved by an earlier test's window.
    wxConfigBase::Get()->DeleteAll();
    ASSERT_TRUE(App().OpenMainWindow());
    Pump();
}

void GuiSession::TearDown()
{
    // The window is closed while recording still runs, so dialogs shown on exit are captured as
    // well.
    CloseMainWindow();
    recorder.Stop();
}

void GuiSession::CloseMainWindow()
{
    // A test may already have closed the window itself; in that case there is no frame to send the
    // command to.
    if (Frame() == nullptr)
    {
        return;
    }
    SendCommand(ID_APP_EXIT);
    // The frame may go away only after later events, so the loop is pumped until the application
    // reports no main frame.
    EXPECT_TRUE(PumpUntil([] { return App().GetMainFrame() == nullptr; }))
        << "the main window did not close";
}

void GuiSession::Restart()
{
    CloseMainWindow();
    ASSERT_TRUE(App().OpenMainWindow());
    Pump();
}

wxWindow* GuiSession::Control(int id) const
{
    // Only the view's form is searched, and with no view the lookup gives null and a test failure.
    wxWindow* control = View() != nullptr ? View()->GetForm()->FindWindow(id) : nullptr;
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

wxTextCtrl* GuiSession::Field(int id) const
{
    return dynamic_cast<wxTextCtrl*>(Control(id));
}

wxString GuiSession::FieldText(int id) const
{
    wxTextCtrl* field = Field(id);
    // The placeholder turns a missing field into a failed comparison instead of a null access.
    return field != nullptr ? field->GetValue() : wxString("<no field>");
}

void GuiSession::SetFieldText(int id, const wxString& text) const
{
    if (wxTextCtrl* field = Field(id))
    {
        // ChangeValue sets the text without sending a text-change event.
        field->ChangeValue(text);
    }
}

void GuiSession::ClickButton(int id) const
{
    wxWindow* button = Control(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
    Pump();
}

void GuiSession::RunThroughTheButton()
{
    ClickButton(IDC_READY_BUTTON);
    // The run counts as ended once the view is gone or no longer running, with up to 60 seconds
    // allowed.
    EXPECT_TRUE(PumpUntil([this] { return View() == nullptr || !View()->IsRunning(); }, 60000))
        << "the run did not end";
}

void GuiSession::SendCommand(int id) const
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(Frame());
    Frame()->HandleWindowEvent(command);
    Pump();
}

std::filesystem::path GuiSession::WriteFile(const std::string& name, const std::string& bytes) const
{
    // u8path reads the name as UTF-8, so Chinese file names become the right path on every system.
    const std::filesystem::path path = temp.path() / std::filesystem::u8path(name);
    WriteFileBytes(path, bytes);
    return path;
}

wxString Wx(const std::filesystem::path& path)
{
    return wxString::FromUTF8(path.u8string());
}

} // namespace velloc::test
