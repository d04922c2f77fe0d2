// Captures every modal dialog the window opens, so that no test waits on one.
#include "tests/gui/dialog_recorder.h"

#include "app/file_dialog.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

namespace velloc::test
{

void DialogRecorder::Start()
{
    // Registering makes wx call Enter before each modal dialog is shown, and the runner sends file
    // dialogs to AnswerFileDialog.
    Register();
    velloc::app::SetFileDialogRunner([this](wxFileDialog& dialog)
                                     { return AnswerFileDialog(dialog); });
}

void DialogRecorder::Stop()
{
    velloc::app::SetFileDialogRunner({});
    Unregister();
}

wxString DialogRecorder::AnswerFileDialog(wxFileDialog& dialog)
{
    RecordedDialog record;
    record.kind = RecordedDialog::Kind::File;
    record.parent = dialog.GetParent();
    record.caption = dialog.GetMessage();
    record.wildcard = dialog.GetWildcard();
    record.folder = dialog.GetDirectory();
    record.fileName = dialog.GetFilename();
    m_dialogs.push_back(record);
    // Every file dialog gets this same answer until AnswerFileDialogs or CancelFileDialogs changes
    // it.
    return m_filePath;
}

int DialogRecorder::Enter(wxDialog* dialog)
{
    RecordedDialog record;
    record.parent = dialog->GetParent();
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
    {
        record.kind = RecordedDialog::Kind::Message;
        record.caption = box->GetCaption();
        record.message = box->GetMessage();
        record.style = box->GetMessageDialogStyle();
        record.okLabel = box->GetOKLabel();
        record.helpLabel = box->GetHelpLabel();
        record.yesLabel = box->GetYesLabel();
        record.noLabel = box->GetNoLabel();
        m_dialogs.push_back(record);
        if (m_onMessage)
        {
            // The callback runs after the record is stored, so Dialogs() already includes this
            // box.
            m_onMessage(record);
        }
        // wxYES_NO holds both the Yes and the No bit, so a box with either counts as a question:
        // wxYES_NO|wxICON_QUESTION gets m_questionAnswer, while wxOK|wxICON_ERROR gets
        // m_messageAnswer.
        return (record.style & wxYES_NO) != 0 ? m_questionAnswer : m_messageAnswer;
    }
    if (dynamic_cast<wxFileDialog*>(dialog) != nullptr)
    {
        // This dialog is left out of Dialogs(), answered with cancel, and the test is failed.
        ADD_FAILURE() << "a file dialog was shown directly, not through RunFileDialog";
        return wxID_CANCEL;
    }
    record.caption = dialog->GetTitle();
    // Only direct children are looked at, so labels inside a nested panel are not collected.
    for (wxWindow* child : dialog->GetChildren())
    {
        if (dynamic_cast<wxStaticText*>(child) != nullptr ||
            dynamic_cast<wxButton*>(child) != nullptr ||
            dynamic_cast<wxCheckBox*>(child) != nullptr)
        {
            record.texts.push_back(child->GetLabel());
        }
    }
    m_dialogs.push_back(record);
    // A dialog the action closed (a key pressed its button) answers as it was closed.
    dialog->SetReturnCode(0);
    if (m_onOther)
    {
        m_onOther(*dialog);
    }
    // Example: an action that ends the dialog with wxID_CANCEL yields wxID_CANCEL, and with no
    // action the code stays 0 and m_otherAnswer is returned.
    return dialog->GetReturnCode() != 0 ? dialog->GetReturnCode() : m_otherAnswer;
}

long IconOf(long style)
{
    // Only the icon bits are kept, so wxYES_NO|wxICON_QUESTION gives wxICON_QUESTION.
    return style & (wxICON_EXCLAMATION | wxICON_HAND | wxICON_QUESTION | wxICON_INFORMATION |
                    wxICON_NONE | wxICON_AUTH_NEEDED);
}

} // namespace velloc::test
