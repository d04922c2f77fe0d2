// The application's document: the settings and options of a split and the last run's outcome.
#include "app/velloc_doc.h"

#include "app/string_bridge.h"
#include "app/ui_texts.h"

#include <wx/filename.h>

wxIMPLEMENT_DYNAMIC_CLASS(CVellocDoc, wxDocument);

bool CVellocDoc::OnNewDocument()
{
    if (!wxDocument::OnNewDocument())
    {
        return false;
    }
    // wx gives a new document its default name as file name too; this document has no file.
    SetFilename(wxString(), false);
    SetTitle(velloc::app::texts::kDocumentTitle);
    return true;
}

bool CVellocDoc::OpenAsFile(const wxString& path)
{
    SetFilename(path, false);
    SetTitle(wxFileName(path).GetFullName());
    // The novel opened (from the command line, the desktop's "Open with" or the open command)
    // is the one to split: its full path goes into the path field.
    wxFileName full(path);
    full.MakeAbsolute();
    m_settings.sourcePath = velloc::app::ToU16(full.GetFullPath());
    SetDocumentSaved(true);
    return true;
}

velloc::app::NovelStamp velloc::app::StampOf(const std::u16string& path)
{
    NovelStamp stamp;
    const wxFileName file(ToWx(path));
    wxDateTime modified;
    const wxULongLong size = file.GetSize();
    if (size == wxInvalidSize || !file.GetTimes(nullptr, &modified, nullptr) || !modified.IsValid())
    {
        return stamp;
    }
    stamp.known = true;
    stamp.size = size.GetValue();
    stamp.modified = modified.GetValue().GetValue();
    return stamp;
}
