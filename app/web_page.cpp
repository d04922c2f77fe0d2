// Opening a web page, in a given browser program or in the system's default browser.
#include "app/web_page.h"

#include "app/translations.h"
#include "app/ui_texts.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>
#if defined(__WXMSW__)
#include <wx/msw/wrapwin.h>
#endif

namespace velloc::app
{
namespace
{

#if defined(__WXMSW__)
// One argument as the C run-time and CommandLineToArgvW read it back: quoted, a quote escaped,
// and the backslashes before a quote or the closing quote doubled. (wx's own argv form leaves
// backslashes alone, so an address ending in \ or holding \" could split into more arguments.)
void AppendQuoted(wxString& line, const wxString& arg)
{
    if (!line.empty())
    {
        line += ' ';
    }
    line += '"';
    size_t backslashes = 0;
    for (const wxUniChar c : arg)
    {
        if (c == '\\')
        {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}
#endif

// Why `program` cannot be started, or empty when it can be tried; `path` is then where it is. A
// started process cannot report a failed exec back to us, so what can be known beforehand is
// checked here.
wxString WhyNotStartable(const wxString& program, wxString& path)
{
    path = program;
    if (program.find_first_of(wxFileName::GetPathSeparators()) == wxString::npos)
    {
#if defined(__WXMSW__)
        // As CreateProcess looks for a bare name: the program's folder, the current folder,
        // the system folders, then PATH; ".exe" added when the name has no extension.
        wchar_t found[MAX_PATH];
        const DWORD length =
            SearchPathW(nullptr, program.wc_str(), L".exe", MAX_PATH, found, nullptr);
        if (length == 0 || length >= MAX_PATH)
        {
            return texts::kProgramNotFound;
        }
        path = found;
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
#if defined(__WXMSW__)
    // Every file may be opened for execution on Windows; a program is a file the system can run
    // as one. Scripts are not: a .bat or .cmd would hand the address to cmd.exe's parsing.
    DWORD binaryType = 0;
    if (!GetBinaryTypeW(path.wc_str(), &binaryType))
#else
    if (!wxFileName::IsFileExecutable(path))
#endif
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
    wxString path;
    wxString reason = WhyNotStartable(browserProgram, path);
    if (reason.empty())
    {
#if defined(__WXMSW__)
        // The program's quoted path first, so that the line is never taken for one of wx's
        // own command forms.
        wxString line;
        AppendQuoted(line, path);
        AppendQuoted(line, url);
        if (wxExecute(line, wxEXEC_ASYNC) > 0)
#else
        const wchar_t* const argv[] = {browserProgram.wc_str(), url.wc_str(), nullptr};
        if (wxExecute(argv, wxEXEC_ASYNC) > 0)
#endif
        {
            return wxString();
        }
        reason = texts::kProgramFailedToStart;
    }
    return wxString::Format(texts::kBrowserNotStarted, browserProgram, reason);
}

} // namespace velloc::app
