// Running a file dialog, replaceable in tests: a toolkit's file dialog cannot be answered
// without showing it, and its chosen path is only known after it has been shown.
#pragma once

#include <wx/string.h>

#include <functional>

class wxFileDialog;

namespace velloc::app
{

// Shows `dialog` and returns the chosen path, or an empty string when the user cancelled.
wxString RunFileDialog(wxFileDialog& dialog);

// Replaces how RunFileDialog answers: the runner gets the fully set-up dialog and returns the
// path it chooses (empty for cancel). An empty runner restores the real dialog.
using FileDialogRunner = std::function<wxString(wxFileDialog&)>;
void SetFileDialogRunner(FileDialogRunner runner);

} // namespace velloc::app
