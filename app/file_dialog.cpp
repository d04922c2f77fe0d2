// Running a file dialog, replaceable in tests.
#include "app/file_dialog.h"

#include <wx/filedlg.h>

namespace velloc::app
{
namespace
{

FileDialogRunner& Runner()
{
    static FileDialogRunner runner;
    return runner;
}

} // namespace

wxString RunFileDialog(wxFileDialog& dialog)
{
    if (Runner())
    {
        return Runner()(dialog);
    }
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void SetFileDialogRunner(FileDialogRunner runner)
{
    Runner() = std::move(runner);
}

} // namespace velloc::app
