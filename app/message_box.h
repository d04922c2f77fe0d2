// The one place where the window shows a message box.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace velloc::app
{

// Shows a modal box with an OK button, owned by `owner` (its top-level window becomes the box's
// parent). `caption` empty means the application's title. `iconStyle` is one of wxICON_NONE,
// wxICON_EXCLAMATION, wxICON_STOP. Returns when the user has closed the box. The buttons speak
// Chinese whatever the locale. A line too wide for the screen (a long path) is shortened in the
// middle; the box then offers to copy the whole text to the clipboard.
void ShowMessageBox(wxWindow* owner, const wxString& text, const wxString& caption, long iconStyle);

// The same box with one more button, `actionLabel`, before OK: true when it was chosen. OK stays
// the default.
bool ShowMessageBoxWithAction(wxWindow* owner, const wxString& text, const wxString& caption,
                              long iconStyle, const wxString& actionLabel);

// Asks a question with two buttons; true when the first (`yesLabel`) was chosen. No is the
// default.
bool AskYesNo(wxWindow* owner, const wxString& text, const wxString& yesLabel,
              const wxString& noLabel);

// Shortens every line of `text` that `measure` finds wider than `maxWidth` by putting "…" in
// place of the middle of its path, so that the words around it (a reason, the position of an
// error) stay whole; a line without a path, or too wide without it, loses its own middle. Other
// lines stay. Returns the text unchanged when every line fits.
wxString FitLinesToWidth(const wxString& text, int maxWidth,
                         const std::function<int(const wxString&)>& measure);

// The widest line a box may show: three quarters of the work area of the display that holds
// `owner`, less room for the icon and the margins.
int MessageBoxLineWidth(wxWindow* owner);

} // namespace velloc::app
