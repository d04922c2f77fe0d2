// The one place where the window shows a message box.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace velloc::app
{

// Shows a modal box with an OK button, owned by `owner` (its top-level window becomes the box's
// parent). `caption` empty means the application's title. `iconStyle` is one of wxICON_NONE,
// wxICON_EXCLAMATION, wxICON_STOP. Returns when the user has closed the box.
void ShowMessageBox(wxWindow* owner, const wxString& text, const wxString& caption, long iconStyle);

} // namespace velloc::app
