// The application's settings store and the settings the program reads from it.
#include "app/app_settings.h"

#include "app/ui_texts.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/utils.h>
#if !defined(__WXMSW__)
#include <wx/fileconf.h>
#endif

namespace velloc::app
{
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
    wxConfigBase* config = new wxFileConfig(appName, vendor, localFile.GetFullPath(), wxString(),
                                            wxCONFIG_USE_LOCAL_FILE);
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
        config->Flush();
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
