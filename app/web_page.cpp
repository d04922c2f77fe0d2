// Opening a web page, in a given browser program or in the system's default browser.
#include "app/web_page.h"

#include "app/translations.h"
#include "app/ui_texts.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace velloc::app
{
namespace
{

// Why `program` cannot be started, or empty when it can be tried. A started process cannot
// report a failed exec back to us, so what can be known beforehand is checked here.
wxString WhyNotStartable(const wxString& program)
{
    wxString path = program;
    if (program.find_first_of(wxFileName::GetPathSeparators()) == wxString::npos)
    {
#if defined(__WXMSW__)
        return wxString(); // the system's own search also tries the executable extensions
#else
        wxPathList search;
        search.AddEnvList("PATH");
        path = search.FindAbsoluteValidPath(program);
        if (path.empty())
        {
            return texts::kProgramNotFound;
        }
#endif
    }
    if (!wxFileName::FileExists(path))
    {
        return wxFileName::DirExists(path) ? wxString(texts::kProgramNotExecutable)
                                           : wxString(texts::kProgramNotFound);
    }
    if (!wxFileName::IsFileExecutable(path))
    {
        return texts::kProgramNotExecutable;
    }
    return wxString();
}

} // namespace

wxString OpenWebPage(const wxString& browserProgram, const wxString& url)
{
    // Failures are reported by the caller's box, not by wx's log box as well.
    wxLogNull quiet;
    // The browser is started in the user's own language.
    const UserLanguageEnvironment userLanguage;
    if (browserProgram.empty())
    {
        return wxLaunchDefaultBrowser(url)
                   ? wxString()
                   : wxString::Format(texts::kDefaultBrowserNotStarted, url);
    }
    wxString reason = WhyNotStartable(browserProgram);
    if (reason.empty())
    {
        const wchar_t* const argv[] = {browserProgram.wc_str(), url.wc_str(), nullptr};
        if (wxExecute(argv, wxEXEC_ASYNC) > 0)
        {
            return wxString();
        }
        reason = texts::kProgramFailedToStart;
    }
    return wxString::Format(texts::kBrowserNotStarted, browserProgram, reason);
}

} // namespace velloc::app
