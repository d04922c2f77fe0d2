// What the path field's browse button does with the field's text, apart from the dialog itself.
#include "app/browse_rules.h"

#include <wx/filename.h>

namespace velloc::app
{
namespace
{

bool IsBlank(const wxString& text)
{
    // A name made only of spaces counts as blank.
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    return trimmed.empty();
}

} // namespace

wxString FileNamePart(const wxString& path)
{
    return wxFileName(path).GetName();
}

bool HasBadFileName(const wxString& path)
{
    const wxString name = FileNamePart(path);
    // Only these five characters are looked for, and only in the name part: the folder and the
    // extension are not checked.
    return !IsBlank(name) && name.find_first_of(L"*?<>|") != wxString::npos;
}

BrowsePreset MakeBrowsePreset(const wxString& path)
{
    // A path ending in a separator, such as /books/, has an empty name part and so gets no preset.
    if (path.empty() || IsBlank(FileNamePart(path)))
    {
        return {};
    }
    const wxFileName file(path);
    return {file.GetPath(), file.GetFullName()};
}

wxString ApplyDefaultExtension(const wxString& chosenPath, const wxString& extension)
{
    const wxFileName file(chosenPath);
    // An existing file is kept as chosen even without an extension; otherwise "novel" with "txt"
    // becomes "novel.txt".
    if (file.HasExt() || file.FileExists())
    {
        return chosenPath;
    }
    return chosenPath + '.' + extension;
}

} // namespace velloc::app
