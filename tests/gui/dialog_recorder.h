// Captures every modal dialog the window opens, so that no test waits on one.
#pragma once

#include <wx/defs.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxDialog;
class wxFileDialog;
class wxWindow;

namespace velloc::test
{

struct RecordedDialog
{
    enum class Kind
    {
        Message,
        File,
        Other
    };
    Kind kind = Kind::Other;
    wxString caption;
    wxString message; // message boxes
    long style = 0;   // message boxes: wxOK, the icon
    wxString okLabel; // message boxes: the labels the box shows on its buttons
    wxString helpLabel;
    wxString yesLabel;
    wxString noLabel;
    wxString wildcard; // file dialogs
    wxString folder;   // file dialogs: where they start
    wxString fileName; // file dialogs: the preset name
    wxWindow* parent = nullptr;
    std::vector<wxString> texts; // other dialogs: the labels of their texts, buttons and boxes
};

// While started, every dialog is recorded instead of shown. Message boxes answer OK (questions
// with Yes and No buttons answer as AnswerQuestions says, No unless told), or the id given to
// AnswerMessageBoxes; file dialogs answer with the path given to AnswerFileDialogs, or cancel;
// other dialogs answer OK, or with the return code the action given to OnOtherDialog set (a
// button it pressed).
class DialogRecorder final : public wxModalDialogHook
{
public:
    void Start();
    void Stop();

    void AnswerFileDialogs(const wxString& path) { m_filePath = path; }
    void CancelFileDialogs() { m_filePath.clear(); }
    void AnswerQuestions(int id) { m_questionAnswer = id; }
    void AnswerMessageBoxes(int id) { m_messageAnswer = id; }
    // Called while a message box is recorded, before it is answered (the run's thread waits then).
    void AnswerOtherDialogs(int id) { m_otherAnswer = id; }
    // Called with any other dialog before it is answered, so that a test can set its controls.
    void OnOtherDialog(std::function<void(wxDialog&)> action) { m_onOther = std::move(action); }
    void OnMessageBox(std::function<void(const RecordedDialog&)> action)
    {
        m_onMessage = std::move(action);
    }

    const std::vector<RecordedDialog>& Dialogs() const { return m_dialogs; }
    void Clear() { m_dialogs.clear(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    wxString AnswerFileDialog(wxFileDialog& dialog);

    std::vector<RecordedDialog> m_dialogs;
    wxString m_filePath;
    int m_questionAnswer = wxID_NO;
    int m_messageAnswer = wxID_OK;
    std::function<void(const RecordedDialog&)> m_onMessage;
    int m_otherAnswer = wxID_OK;
    std::function<void(wxDialog&)> m_onOther;
};

// The icon part of a message box's style.
long IconOf(long style);

} // namespace velloc::test
