// Opening a web page, in a given browser program or in the system's default browser.
#include "app/web_page.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace velloc::app
{

bool OpenWebPage(const wxString& browserProgram, const wxString& url)
{
    // Neither caller reports a failure, and wx would otherwise pop up its own log box.
    wxLogNull quiet;
    if (browserProgram.empty())
    {
        return wxLaunchDefaultBrowser(url);
    }
    const wchar_t* const argv[] = {browserProgram.wc_str(), url.wc_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}

} // namespace velloc::app
