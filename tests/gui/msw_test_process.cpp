// Windows only: a private HKEY_CURRENT_USER and the recording browser.
#include "tests/gui/msw_test_process.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace velloc::test
{
namespace
{

// The suite's private key path, empty until UsePrivateRegistry succeeds; RemovePrivateRegistry
// reads it to decide whether there is anything to undo, and SessionRegistryPath prefixes it.
wxString& PrivateRoot()
{
    static wxString root;
    return root;
}

// Opens (creating) `path` under the real HKEY_CURRENT_USER and makes it this process's.
bool OverrideCurrentUser(const wxString& path)
{
    HKEY key = nullptr;
    // The key is opened with full access because it becomes HKEY_CURRENT_USER for every later
    // registry call of the process, writes and deletes included.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.wc_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
    {
        std::fprintf(stderr, "gui_tests: cannot create the registry key %s\n",
                     static_cast<const char*>(path.utf8_str()));
        return false;
    }
    const bool done = RegOverridePredefKey(HKEY_CURRENT_USER, key) == ERROR_SUCCESS;
    RegCloseKey(key);
    return done;
}

std::string Utf8(const std::wstring& text)
{
    // There are two passes: the first asks for the UTF-8 byte count and the second fills a buffer
    // of exactly that size, with no terminator since the length is passed explicitly.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

wxString SessionName(const std::filesystem::path& config)
{
    // Folder name and file name are joined, so /tmp/run/cfg1 gives "run-cfg1", and sessions in
    // different folders get different keys.
    return wxString(config.parent_path().filename().wstring()) + "-" +
           wxString(config.filename().wstring());
}

} // namespace

void UsePrivateRegistry(const wxString& key)
{
    // The root is stored only when the override took, so after a failed call RemovePrivateRegistry
    // returns at once.
    if (OverrideCurrentUser(key))
    {
        PrivateRoot() = key;
    }
}

void RemovePrivateRegistry()
{
    if (PrivateRoot().empty())
    {
        return;
    }
    // The override is undone first so that the relative path below is deleted under the real
    // HKEY_CURRENT_USER, where the private key lives.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, PrivateRoot().wc_str());
    PrivateRoot().clear();
}

wxString SessionRegistryPath(const std::filesystem::path& config)
{
    return PrivateRoot() + "\\" + SessionRegistryKey(config);
}

wxString SessionRegistryKey(const std::filesystem::path& config)
{
    return "Sessions\\" + SessionName(config);
}

void UseSessionRegistry()
{
    wchar_t path[512];
    const DWORD length = GetEnvironmentVariableW(kSessionRegistryVariable, path, 512);
    // A length of 0 means the variable is unset, and 512 or more means it did not fit the buffer;
    // in both cases no override is made.
    if (length > 0 && length < 512)
    {
        OverrideCurrentUser(path);
    }
}

int RecordArgumentsWhenAsked()
{
    wchar_t log[1024];
    const DWORD length = GetEnvironmentVariableW(kRecordArgumentsVariable, log, 1024);
    // -1 tells the caller this process is not the browser; the 0 and 1 below are its exit
    // statuses.
    if (length == 0 || length >= 1024)
    {
        return -1;
    }
    // Read back as a started program reads its command line.
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr)
    {
        return 1;
    }
    // args[0] is the program itself, hence count - 1 and the loop from 1: `browser a "b c"`
    // records "2\n[a]\n[b c]\n".
    std::string record = std::to_string(count - 1) + "\n";
    for (int i = 1; i < count; ++i)
    {
        record += "[" + Utf8(args[i]) + "]\n";
    }
    LocalFree(args);
    // Append mode lets successive starts of the browser add to one log.
    FILE* out = _wfopen(log, L"ab");
    if (out == nullptr)
    {
        return 1;
    }
    const bool written = std::fwrite(record.data(), 1, record.size(), out) == record.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}

} // namespace velloc::test
