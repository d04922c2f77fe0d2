// What the window's tests need of Windows: settings under a key of their own instead of the
// user's HKEY_CURRENT_USER, for the suite and for each session it starts, and a program that
// records the arguments it was started with (the tests' browser).
#pragma once

#include <wx/string.h>

#include <filesystem>

namespace velloc::test
{

// Makes HKEY_CURRENT_USER\<key> this process's HKEY_CURRENT_USER, so that the settings store,
// wx's persistence and the tests' DeleteAll never reach the user's own settings.
void UsePrivateRegistry(const wxString& key);
// Gives HKEY_CURRENT_USER back and removes the private key with everything under it.
void RemovePrivateRegistry();

// The environment variable that hands a session (gui_tests --start-session) its registry: the
// path of its key under the real HKEY_CURRENT_USER.
inline constexpr wchar_t kSessionRegistryVariable[] = L"VELLOC_TEST_HKCU";
// The value of kSessionRegistryVariable for a session whose settings folder would be `config`
// on Linux: one key per folder, inside the suite's private key.
wxString SessionRegistryPath(const std::filesystem::path& config);
// The same key as the suite sees it, relative to its own HKEY_CURRENT_USER.
wxString SessionRegistryKey(const std::filesystem::path& config);
// In a session: the key kSessionRegistryVariable names becomes HKEY_CURRENT_USER.
void UseSessionRegistry();

// When kRecordArgumentsVariable names a file, this process is the tests' browser: it appends
// its argument count and each argument in brackets, one a line in UTF-8, as the Linux tests'
// script does, and the result is its exit status (0). Otherwise -1.
inline constexpr wchar_t kRecordArgumentsVariable[] = L"VELLOC_TEST_RECORD_ARGUMENTS";
int RecordArgumentsWhenAsked();

} // namespace velloc::test
