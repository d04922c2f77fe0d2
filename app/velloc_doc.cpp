// The application's document: the settings and options of a split and the last run's outcome.
#include "app/velloc_doc.h"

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
    SetDocumentSaved(true);
    return true;
}
