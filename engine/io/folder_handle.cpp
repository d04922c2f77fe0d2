// POSIX and Windows forms of the folder calls that never follow a link.
#include "engine/io/folder_handle.h"

#include "engine/text/utf8.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velloc::platform
{

#ifdef _WIN32

namespace
{

std::error_code LastError()
{
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

std::wstring Wide(std::u16string_view path)
{
    return std::wstring(path.begin(), path.end());
}

} // namespace

// Windows holds no folder open here: the folder is looked at once, then named by its path. A
// junction put in its place afterwards is the nearest this comes to a link that is followed;
// each file is still checked by a handle of its own before it is removed.
std::error_code OpenFolderNoLink(const std::u16string& path, FolderHandle& folder)
{
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        return LastError();
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    {
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    {
        return std::make_error_code(std::errc::not_a_directory);
    }
    folder.path = path;
    return {};
}

std::error_code OpenFolderNoLinkIn(const FolderHandle& parent, std::u16string_view name,
                                   FolderHandle& folder)
{
    if (!IsOpen(parent))
    {
        return OpenFolderNoLink(std::u16string(name), folder);
    }
    std::u16string path = parent.path;
    path += u'\\';
    path += name;
    return OpenFolderNoLink(path, folder);
}

std::error_code IdentifyFolder(const FolderHandle& folder, FileIdentity& identity)
{
    HANDLE h = ::CreateFileW(Wide(folder.path).c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        return LastError();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(h, &info) != 0;
    const std::error_code error = known ? std::error_code() : LastError();
    ::CloseHandle(h);
    if (known)
    {
        identity.device = info.dwVolumeSerialNumber;
        identity.number = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
        identity.size = 0;
    }
    return error;
}

std::error_code ForEachEntry(const FolderHandle& folder,
                             const std::function<void(NativeView name, EntryKind kind)>& visit)
{
    const std::wstring pattern = Wide(folder.path) + L"\\*";
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
    {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND
                   ? std::error_code()
                   : std::error_code(static_cast<int>(error), std::system_category());
    }
    do
    {
        const NativeView name(found.cFileName);
        if (name == L"." || name == L"..")
        {
            continue;
        }
        const DWORD attributes = found.dwFileAttributes;
        const EntryKind kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryKind::Other
                               : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? EntryKind::Folder
                               : (attributes & FILE_ATTRIBUTE_DEVICE) != 0      ? EntryKind::Other
                                                                           : EntryKind::RegularFile;
        visit(name, kind);
    } while (::FindNextFileW(search, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES
               ? std::error_code()
               : std::error_code(static_cast<int>(error), std::system_category());
}

bool RemoveRegularFileIn(const FolderHandle& folder, NativeView name, const FileIdentity* novel)
{
    std::wstring path = Wide(folder.path);
    path += L'\\';
    path += name;
    // The file is opened as the entry itself and removed through that handle: what is checked
    // is what goes.
    HANDLE h = ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool removed = false;
    if (::GetFileInformationByHandle(h, &info) &&
        (info.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0)
    {
        const FileIdentity identity{info.dwVolumeSerialNumber,
                                    (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                                    0};
        if (novel == nullptr || !(identity == *novel))
        {
            FILE_DISPOSITION_INFO disposition{};
            disposition.DeleteFile = TRUE;
            removed = ::SetFileInformationByHandle(h, FileDispositionInfo, &disposition,
                                                   sizeof disposition) != 0;
        }
    }
    ::CloseHandle(h);
    return removed;
}

#else

namespace
{

std::error_code Errno()
{
    return std::error_code(errno, std::generic_category());
}

#ifdef O_PATH
// Creating and removing files in a folder needs the right to search and write it, not to read it.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

std::error_code OpenAt(int at, const char* name, FolderHandle& folder)
{
    const int fd = ::openat(at, name, kFolderFlags);
    if (fd >= 0)
    {
        folder = fd;
        return {};
    }
    const std::error_code error = Errno();
    struct stat info
    {
    };
    // Systems differ in what a link refused by O_NOFOLLOW|O_DIRECTORY reports: one error for it.
    if (::fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
    {
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    }
    return error;
}

} // namespace

std::error_code OpenFolderNoLink(const std::u16string& path, FolderHandle& folder)
{
    return OpenAt(AT_FDCWD, Utf16ToUtf8(path).c_str(), folder);
}

std::error_code OpenFolderNoLinkIn(const FolderHandle& parent, std::u16string_view name,
                                   FolderHandle& folder)
{
    return OpenAt(IsOpen(parent) ? parent : AT_FDCWD, Utf16ToUtf8(name).c_str(), folder);
}

std::error_code IdentifyFolder(const FolderHandle& folder, FileIdentity& identity)
{
    const std::error_code error = Identify(folder, identity);
    identity.size = 0;
    return error;
}

std::error_code ForEachEntry(const FolderHandle& folder,
                             const std::function<void(NativeView name, EntryKind kind)>& visit)
{
    // The handle may be one that cannot be read: the folder itself is opened for reading through
    // it, which names no link.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        return Errno();
    }
    DIR* entries = ::fdopendir(fd);
    if (entries == nullptr)
    {
        const std::error_code error = Errno();
        ::close(fd);
        return error;
    }
    std::error_code error;
    for (;;)
    {
        errno = 0;
        const dirent* entry = ::readdir(entries);
        if (entry == nullptr)
        {
            if (errno != 0)
            {
                error = Errno();
            }
            break;
        }
        const NativeView name(entry->d_name);
        if (name == "." || name == "..")
        {
            continue;
        }
        EntryKind kind = EntryKind::Other;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN)
        {
            struct stat info
            {
            };
            if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
            {
                type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : DT_LNK;
            }
        }
        if (type == DT_REG)
        {
            kind = EntryKind::RegularFile;
        }
        else if (type == DT_DIR)
        {
            kind = EntryKind::Folder;
        }
        visit(name, kind);
    }
    ::closedir(entries);
    return error;
}

bool RemoveRegularFileIn(const FolderHandle& folder, NativeView name, const FileIdentity* novel)
{
    const std::string native(name); // NUL-terminated for the system
    struct stat info
    {
    };
    if (::fstatat(folder, native.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
    {
        return false;
    }
    if (novel != nullptr && static_cast<std::uint64_t>(info.st_dev) == novel->device &&
        static_cast<std::uint64_t>(info.st_ino) == novel->number)
    {
        return false;
    }
    // Only the name goes: unlinkat never follows a link, so a name swapped for one after the
    // look removes that link, never what it leads to.
    return ::unlinkat(folder, native.c_str(), 0) == 0;
}

#endif

} // namespace velloc::platform
