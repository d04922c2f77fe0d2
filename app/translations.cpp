// The window's language: Simplified Chinese, wx's own texts included.
#include "app/translations.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

namespace velloc::app
{

void UseChineseTranslations()
{
    // Besides wx's own catalog folders, a "locale" folder beside the program (how a Windows
    // installation ships wx's catalogs).
    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(program.GetPath() +
                                                         wxFileName::GetPathSeparator() + "locale");
    auto* translations = new wxTranslations;
    translations->SetLanguage("zh_CN");
    translations->AddStdCatalog();
    wxTranslations::Set(translations);
}

} // namespace velloc::app
