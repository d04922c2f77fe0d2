// What the path field's browse button does with the field's text, apart from the dialog itself.
#pragma once

#include <wx/string.h>

namespace velloc::app
{

// The file-name part of a path: without its folder and without its extension.
wxString FileNamePart(const wxString& path);

// True when the file-name part is not blank and holds one of * ? < > |: the browse button then
// warns instead of opening its dialog.
bool HasBadFileName(const wxString& path);

// Where the browse dialog starts: no preset at all for an empty field or a blank file-name part,
// otherwise the field's folder and its file name with extension.
struct BrowsePreset
{
    wxString folder;
    wxString fileName;
};
BrowsePreset MakeBrowsePreset(const wxString& path);

// A chosen path that names no existing file and has no extension gets `extension` (without dot).
wxString ApplyDefaultExtension(const wxString& chosenPath, const wxString& extension);

} // namespace velloc::app
