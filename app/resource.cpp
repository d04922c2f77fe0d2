// Binds the XRC names of the templates' controls to the numbers of resource.h.
#include "app/resource.h"

#include <wx/xrc/xmlres.h>

void RegisterResourceIds()
{
    static const struct
    {
        const char* name;
        int id;
    } kIds[] = {
        {"IDC_THANKS_TEXT", IDC_THANKS_TEXT},
        {"IDC_MICROBLOG_BUTTON", IDC_MICROBLOG_BUTTON},
        {"IDC_KEYWORD_EDIT", IDC_KEYWORD_EDIT},
        {"IDC_SOURCE_PATH_EDIT", IDC_SOURCE_PATH_EDIT},
        {"IDC_READY_BUTTON", IDC_READY_BUTTON},
        {"IDC_HEADING_LIMIT_EDIT", IDC_HEADING_LIMIT_EDIT},
        {"IDC_COMPANION_LINK", IDC_COMPANION_LINK},
        {"IDC_ABOUT_ICON", IDC_ABOUT_ICON},
        {"IDC_ABOUT_VERSION_TEXT", IDC_ABOUT_VERSION_TEXT},
        {"IDC_ABOUT_SECOND_LINE", IDC_ABOUT_SECOND_LINE},
    };
    for (const auto& entry : kIds)
    {
        // A name that was looked up before keeps the number it got then, so this must run first.
        const int id = wxXmlResource::DoGetXRCID(entry.name, entry.id);
        wxASSERT_MSG(id == entry.id, entry.name);
        wxUnusedVar(id);
    }
}
