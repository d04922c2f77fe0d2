// The application's settings store and the settings the program reads from it.
#include "app/app_settings.h"

#include "app/ui_texts.h"

#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>
#if !defined(__WXMSW__)
#include <wx/fileconf.h>
#include <wx/memconf.h>
#include <wx/mstream.h>
#endif

#include <cstdio>

namespace velloc::app
{
namespace
{

wxString& PendingProblem()
{
    static wxString problem;
    return problem;
}

// Collects what wx logs while a settings file is parsed, instead of showing it later in a box.
class LogCollector final : public wxLog
{
public:
    LogCollector() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCollector() override { wxLog::SetActiveTarget(m_previous); }
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    const wxString& FirstComplaint() const { return m_first; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning && m_first.empty())
        {
            m_first = text;
        }
    }

private:
    wxLog* m_previous;
    wxString m_first;
};

} // namespace
#if !defined(__WXMSW__)
namespace
{

// The XDG base directory for configuration: $XDG_CONFIG_HOME when it is an absolute path (XDG
// says a relative one is to be ignored), else ~/.config.
wxString UserConfigFolder()
{
    wxString folder;
    if (wxGetEnv("XDG_CONFIG_HOME", &folder) && wxIsAbsolutePath(folder))
    {
        return folder;
    }
    return wxGetHomeDir() + wxFileName::GetPathSeparator() + ".config";
}

} // namespace
#endif

wxString CheckSettingsFile(const wxString& path)
{
#if defined(__WXMSW__)
    (void)path;
    return wxString();
#else
    // What wx would log (and show in a box later) is collected; the first complaint is the reason.
    LogCollector complaints;
    if (wxFileName::DirExists(path))
    {
        return texts::kSettingsIsFolder;
    }
    if (!wxFileName::Exists(path))
    {
        return wxString();
    }
    wxFFile file(path, "rb");
    if (!file.IsOpened())
    {
        return texts::kSettingsUnreadable;
    }
    const wxFileOffset size = file.Length();
    if (size < 0)
    {
        return texts::kSettingsUnreadable;
    }
    if (static_cast<unsigned long long>(size) > kMaxSettingsFileSize)
    {
        return texts::kSettingsTooLarge;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!bytes.empty() && file.Read(bytes.data(), bytes.size()) != bytes.size())
    {
        return texts::kSettingsUnreadable;
    }
    if (!bytes.empty() && (wxString::FromUTF8(bytes.data(), bytes.size()).empty() ||
                           bytes.find('\0') != std::string::npos))
    {
        return wxString::Format(texts::kSettingsMalformed, L"不是 UTF-8 文本");
    }
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    const wxFileConfig parsed(stream, wxConvUTF8);
    if (wxString complaint = complaints.FirstComplaint(); !complaint.empty())
    {
        // wx names the file it parsed, here a stream without a name: "file '', line 3: …". The
        // box names the file already; the line and the fault remain.
        for (const wchar_t* unnamed : {L"''，", L"'', "})
        {
            if (const size_t at = complaint.find(unnamed); at != wxString::npos)
            {
                complaint = complaint.Mid(at + wxString(unnamed).length());
                break;
            }
        }
        return wxString::Format(texts::kSettingsMalformed, complaint);
    }
    return wxString();
#endif
}

wxString TakeSettingsProblem()
{
    wxString problem;
    problem.swap(PendingProblem());
    return problem;
}

void InstallSettingsStore()
{
    const wxString appName = texts::kAppTitle;
    const wxString vendor = texts::kVendorKey;
#if defined(__WXMSW__)
    wxConfigBase* config = new wxConfig(appName, vendor);
#else
    const wxFileName localFile(UserConfigFolder() + wxFileName::GetPathSeparator() + appName,
                               appName + ".conf");
    if (!localFile.DirExists())
    {
        wxFileName::Mkdir(localFile.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    wxConfigBase* config = nullptr;
    PendingProblem().clear();
    if (const wxString problem = CheckSettingsFile(localFile.GetFullPath()); !problem.empty())
    {
        PendingProblem() =
            wxString::Format(texts::kSettingsUnusable, localFile.GetFullPath(), problem);
        config = new wxMemoryConfig;
    }
    else
    {
        config = new wxFileConfig(appName, vendor, localFile.GetFullPath(), wxString(),
                                  wxCONFIG_USE_LOCAL_FILE);
    }
#endif
    // Values are taken as written: an address may hold "$".
    config->SetExpandEnvVars(false);
    delete wxConfigBase::Set(config);
}

void CloseSettingsStore()
{
    wxConfigBase* config = wxConfigBase::Set(nullptr);
    if (config != nullptr)
    {
        // No window is left to own a box.
        LogCollector complaints;
        if (!config->Flush() && !complaints.FirstComplaint().empty())
        {
            std::fprintf(stderr, "velloc: %s\n",
                         static_cast<const char*>(complaints.FirstComplaint().utf8_str()));
        }
        delete config;
    }
}

WebSettings ReadWebSettings(const wxConfigBase& config)
{
    WebSettings settings;
    settings.microblogUrl = config.Read(kMicroblogUrlKey, kDefaultMicroblogUrl);
    settings.companionUrl = config.Read(kCompanionUrlKey, kDefaultCompanionUrl);
    settings.browserProgram = config.Read(kBrowserProgramKey, wxString());
    return settings;
}

} // namespace velloc::app
