// The application's settings store and the settings the program reads from it.
//
// The store is wx's per-user configuration: the registry under
// HKEY_CURRENT_USER\Software\<vendor key>\Velloc on Windows, the file Velloc/Velloc.conf in the
// user's XDG configuration folder ($XDG_CONFIG_HOME, else ~/.config) elsewhere. wx's persistence
// keeps the main window's placement there.
#pragma once

#include <wx/string.h>

class wxConfigBase;

namespace velloc::app
{

// Makes the store, creating its folder first (a fresh home has no ~/.config, and a store that
// cannot be written at exit brings the program down), and installs it as wxConfigBase::Get().
// A settings file that cannot be used (a folder in its place, unreadable, larger than
// kMaxSettingsFileSize, not UTF-8, or not in the settings format) is left as it is: the store
// then starts empty, is kept in memory only, and the problem waits in TakeSettingsProblem().
void InstallSettingsStore();

// The text of the one box that reports an unusable settings file, naming the file and what is
// wrong with it; empty when there is none. Taken once: a second call returns empty.
wxString TakeSettingsProblem();

// Why the settings file at `path` cannot be used, or empty when it can (also when it is missing).
wxString CheckSettingsFile(const wxString& path);

inline constexpr unsigned long kMaxSettingsFileSize = 1024 * 1024;

// Writes the store out and removes it. Call once, after the last window is gone: a failure to
// write goes to standard error, never to a box.
void CloseSettingsStore();

// The web pages of the form and the program that opens the microblog page. Keys, under [Web]:
//   MicroblogUrl    the author's microblog page (default kDefaultMicroblogUrl)
//   CompanionUrl    the companion product's download page (default kDefaultCompanionUrl)
//   BrowserProgram  the program that opens the microblog page, given the address as its only
//                   argument; empty (the default) means the system's default browser
struct WebSettings
{
    wxString microblogUrl;
    wxString companionUrl;
    wxString browserProgram;
};

inline constexpr wchar_t kDefaultMicroblogUrl[] = L"https://weibo.com/velloc-author";
inline constexpr wchar_t kDefaultCompanionUrl[] = L"https://rillet.example.org/download";

inline constexpr wchar_t kMicroblogUrlKey[] = L"/Web/MicroblogUrl";
inline constexpr wchar_t kCompanionUrlKey[] = L"/Web/CompanionUrl";
inline constexpr wchar_t kBrowserProgramKey[] = L"/Web/BrowserProgram";

// Reads the web settings; a missing key gives its default.
WebSettings ReadWebSettings(const wxConfigBase& config);

} // namespace velloc::app
