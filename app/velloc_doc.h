// The application's document: it holds no data and exists to carry the frame and the form.
#pragma once

#include <wx/docview.h>

class CVellocDoc : public wxDocument
{
public:
    CVellocDoc() = default;

    // Clears the document's path and gives it the title "Pellago". The caption follows at the next
    // caption update. Called for a new document and again for each re-initialisation.
    bool OnNewDocument() override;

    // Takes the path and the file's name as the title and nothing from the file's content, which is
    // never opened.
    bool OpenAsFile(const wxString& path);

    // The document holds nothing, so there is nothing to save: it is never modified, and saving
    // writes no file (an empty document must never replace a file's content).
    bool Save() override { return true; }
    bool SaveAs() override { return true; }
    bool IsModified() const override { return false; }
    void Modify(bool) override {}

private:
    wxDECLARE_DYNAMIC_CLASS(CVellocDoc);
    wxDECLARE_NO_COPY_CLASS(CVellocDoc);
};
