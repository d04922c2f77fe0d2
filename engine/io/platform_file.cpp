// POSIX and Windows forms of the engine's file system calls.
#include "engine/io/platform_file.h"

#include "engine/text/utf8.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velloc::platform
{

namespace
{

// A temporary name has the form prefix + ".velloc-" + process number + "-" + counter + ".tmp".
// TemporaryOwner parses it back and RemoveLeftoverTemporaries searches for it.
constexpr std::u16string_view kTemporaryMark = u".velloc-";
constexpr std::u16string_view kTemporaryEnd = u".tmp";

// The counter is shared by the whole process. A relaxed fetch_add is enough because only the
// uniqueness of each value matters, not any order between threads.
std::atomic<std::uint32_t> g_temporaryCount{0};

std::u16string DecimalUnits(std::uint64_t value)
{
    // Each digit is put in front of the ones already made. The do-while makes 0 give "0", and 407
    // builds "7", then "07", then "407".
    std::u16string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    return digits;
}

// The process that made the temporary name `name` (its part after the prefix), 0 when it is not
// one.
std::uint64_t TemporaryOwner(std::u16string_view name)
{
    // The last mark is the one used, so a prefix that itself contains ".velloc-" is still parsed
    // from the mark nearest the end.
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::u16string_view::npos || name.size() < kTemporaryEnd.size() ||
        name.substr(name.size() - kTemporaryEnd.size()) != kTemporaryEnd)
    {
        return 0;
    }
    // The middle is the text between the mark and ".tmp". For example, "ch.velloc-4711-3.tmp"
    // gives the middle "4711-3".
    const std::u16string_view middle =
        name.substr(mark + kTemporaryMark.size(),
                    name.size() - kTemporaryEnd.size() - mark - kTemporaryMark.size());
    const std::size_t dash = middle.find(u'-');
    // The dash must have at least one digit before it and at least one unit after it. No more than
    // ten digits may come before it, which covers any 32-bit process number.
    if (dash == 0 || dash == std::u16string_view::npos || dash > 10 || dash + 1 == middle.size())
    {
        return 0;
    }
    std::uint64_t owner = 0;
    // Every unit other than the first dash must be a digit, so a second dash makes the name not a
    // temporary one. Only the digits before the dash are added into the owner; the counter digits
    // are only checked.
    for (std::size_t i = 0; i < middle.size(); ++i)
    {
        const char16_t c = middle[i];
        if (i == dash)
        {
            continue;
        }
        if (c < u'0' || c > u'9')
        {
            return 0;
        }
        if (i < dash)
        {
            owner = owner * 10 + static_cast<std::uint64_t>(c - u'0');
        }
    }
    return owner;
}

std::u16string TemporaryName(std::u16string_view prefix, std::uint64_t process)
{
    std::u16string name(prefix);
    name += kTemporaryMark;
    name += DecimalUnits(process);
    name += u'-';
    name += DecimalUnits(g_temporaryCount.fetch_add(1, std::memory_order_relaxed));
    name += kTemporaryEnd;
    return name;
}

} // namespace

// A name whose owner parses as 0, such as "x.velloc-0-5.tmp", does not count as a temporary name.
bool IsTemporaryName(std::u16string_view name)
{
    return TemporaryOwner(name) != 0;
}

#ifdef _WIN32

namespace
{
std::wstring Wide(const std::u16string& path)
{
    // Each UTF-16 unit is copied into one wchar_t, which on Windows is 16 bits wide, so the units
    // carry over unchanged.
    return std::wstring(path.begin(), path.end());
}
std::error_code LastError()
{
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}
} // namespace

std::error_code Identify(FileHandle file, FileIdentity& identity)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
    {
        return LastError();
    }
    // The volume serial number stands in as the device, and the two halves of the file index are
    // joined into one 64-bit number.
    identity.device = info.dwVolumeSerialNumber;
    identity.number = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    identity.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return {};
}

std::error_code OpenForReading(const std::u16string& path, FileHandle& file)
{
    // Share mode 0 means that while the novel is open no other handle can open it for reading,
    // writing or deletion, and the open fails if another handle already has it open.
    HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        return LastError();
    }
    file = h;
    return {};
}

namespace
{

// Creates `path` as a regular file of its own; see platform_file.h.
std::error_code CreateOwnFile(const wchar_t* path, const FileIdentity* novel, FileHandle& file)
{
    // Two rounds at most: each round either settles the name or removes what stands under it, and
    // the second round creates it afresh.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // CREATE_NEW fails when the name is taken, so a new name costs one call.
        HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
        if (h != INVALID_HANDLE_VALUE)
        {
            file = h;
            return {};
        }
        const DWORD created = ::GetLastError();
        if (created != ERROR_FILE_EXISTS && created != ERROR_ALREADY_EXISTS)
        {
            return std::error_code(static_cast<int>(created), std::system_category());
        }
        const DWORD attributes = ::GetFileAttributesW(path);
        if (attributes == INVALID_FILE_ATTRIBUTES)
        {
            continue; // removed meanwhile: create it afresh
        }
        // A junction carries the folder bit as well, so it is refused here before the
        // reparse-point test is reached, rather than being deleted.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        {
            return std::make_error_code(std::errc::is_a_directory);
        }
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        {
            // Opened without following a reparse point that appeared after the look.
            h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (h == INVALID_HANDLE_VALUE)
            {
                return LastError();
            }
            BY_HANDLE_FILE_INFORMATION info{};
            if (!::GetFileInformationByHandle(h, &info))
            {
                const std::error_code error = LastError();
                ::CloseHandle(h);
                return error;
            }
            const FileIdentity identity{
                info.dwVolumeSerialNumber,
                (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, 0};
            // The novel itself is never emptied. This is reported as text_file_busy so the caller
            // can tell it apart from other failures.
            if (novel != nullptr && identity == *novel)
            {
                ::CloseHandle(h);
                return std::make_error_code(std::errc::text_file_busy);
            }
            // Only a plain file with one name is emptied and reused. A file with a second hard
            // link would otherwise change under that other name too, so such a file falls through
            // to deletion.
            if (info.nNumberOfLinks == 1 &&
                (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            {
                if (!::SetEndOfFile(h)) // the position is 0: this empties it
                {
                    const std::error_code error = LastError();
                    ::CloseHandle(h);
                    return error;
                }
                file = h;
                return {};
            }
            ::CloseHandle(h);
        }
        // A link of either kind: the name gets a new file, what it led to stays as it was.
        if (!::DeleteFileW(path) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        {
            return LastError();
        }
    }
    // Reached when the name was taken again after each of the two removals.
    return std::make_error_code(std::errc::file_exists);
}

} // namespace

std::error_code CreateChapterFile(const std::u16string& path, const FileIdentity* novel,
                                  FileHandle& file)
{
    // The whole path is used, so this goes through the same checks as a name inside an open
    // folder.
    return CreateOwnFile(Wide(path).c_str(), novel, file);
}

std::error_code OpenForWriting(const std::u16string& path, FileHandle& file)
{
    // CREATE_ALWAYS empties any existing file and follows a link there, unlike CreateChapterFile.
    HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        return LastError();
    }
    file = h;
    return {};
}

std::error_code OpenFolder(const std::u16string& path, FolderHandle& folder)
{
    // No handle is held on Windows: a folder is just the checked path, and every later name is
    // joined onto it.
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        return LastError();
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    {
        return std::make_error_code(std::errc::not_a_directory);
    }
    folder.path = path;
    return {};
}

void CloseFolder(FolderHandle& folder) noexcept
{
    // An empty path is what marks the folder as closed for IsOpen.
    folder.path.clear();
}

bool IsOpen(const FolderHandle& folder)
{
    return !folder.path.empty();
}

std::error_code CreateChapterFileIn(const FolderHandle& folder, std::u16string_view name,
                                    const FileIdentity* novel, NativeName& scratch,
                                    FileHandle& file)
{
    // `scratch` is reused from call to call so that its storage can be kept.
    scratch.assign(folder.path.begin(), folder.path.end());
    scratch += L'\\';
    scratch.append(name.begin(), name.end());
    return CreateOwnFile(scratch.c_str(), novel, file);
}

std::error_code CreateNewFileIn(const FolderHandle& folder, std::u16string_view name,
                                NativeName& scratch, FileHandle& file)
{
    // With `folder` not open, `name` is taken as a whole path.
    scratch.clear();
    if (IsOpen(folder))
    {
        scratch.assign(folder.path.begin(), folder.path.end());
        scratch += L'\\';
    }
    scratch.append(name.begin(), name.end());
    HANDLE h = ::CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        const DWORD error = ::GetLastError();
        // Both exists codes become file_exists, so a caller compares against one portable code.
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
                   ? std::make_error_code(std::errc::file_exists)
                   : std::error_code(static_cast<int>(error), std::system_category());
    }
    file = h;
    return {};
}

std::error_code MakeFolderIn(const FolderHandle& parent, std::u16string_view name,
                             FolderHandle& folder)
{
    std::u16string path;
    if (IsOpen(parent))
    {
        path = parent.path;
        path += u'\\';
    }
    path += name;
    const std::wstring wide = Wide(path);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (::CreateDirectoryW(wide.c_str(), nullptr))
        {
            folder.path = path;
            return {};
        }
        const std::error_code error = LastError();
        // After a failed create, what stands under the name decides what happens next.
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
        {
            // Nothing is there, so the failure was not a taken name and the create's own error is
            // returned.
            return error;
        }
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        {
            // A link to a folder goes with RemoveDirectory, a link to a file with DeleteFile;
            // neither touches what the link leads to.
            if (!((attributes & FILE_ATTRIBUTE_DIRECTORY) ? ::RemoveDirectoryW(wide.c_str())
                                                          : ::DeleteFileW(wide.c_str())))
            {
                return LastError();
            }
            continue;
        }
        // An existing real folder is reused as it is.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            folder.path = path;
            return {};
        }
        // A file stands under the name.
        return std::make_error_code(std::errc::file_exists);
    }
    // A link came back under the name after it had been removed.
    return std::make_error_code(std::errc::file_exists);
}

void RemoveFileIn(const FolderHandle& folder, std::u16string_view name) noexcept
{
    // Any failure, including a delete that fails, is ignored: the file simply stays.
    try
    {
        std::wstring path(folder.path.begin(), folder.path.end());
        path += L'\\';
        path.append(name.begin(), name.end());
        ::DeleteFileW(path.c_str());
    }
    catch (...)
    {
        // Out of memory for the path: the file stays.
    }
}

std::size_t ReadAt(FileHandle file, void* buffer, std::size_t size, std::uint64_t offset,
                   std::error_code& error)
{
    // On a handle opened for synchronous access the system serialises the reads and each one
    // reads at its own OVERLAPPED offset, whatever the others do. (It also moves the file
    // pointer, which nothing reads.)
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    // A single read is capped at 1 GiB so the count fits a DWORD. For a 3 GiB request, 1 GiB is
    // read and the caller's loop asks for the rest.
    const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!::ReadFile(file, buffer, want, &got, &at))
    {
        const DWORD failure = ::GetLastError();
        // The end of the file is reported as 0 bytes with no error, which is what pread gives on
        // POSIX.
        if (failure == ERROR_HANDLE_EOF)
        {
            return 0;
        }
        error = std::error_code(static_cast<int>(failure), std::system_category());
        return 0;
    }
    return got;
}

std::error_code WriteAll(FileHandle file, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        // Each write is capped at 1 GiB, and partial writes are looped over at the file pointer.
        const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!::WriteFile(file, p, want, &done, nullptr))
        {
            return LastError();
        }
        p += done;
        size -= done;
    }
    return {};
}

std::error_code WriteAllAt(FileHandle file, const void* data, std::size_t size,
                           std::uint64_t offset)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        // A new OVERLAPPED is set up each round with the offset moved past what has already been
        // written.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!::WriteFile(file, p, want, &done, &at))
        {
            return LastError();
        }
        p += done;
        size -= done;
        offset += done;
    }
    return {};
}

std::error_code RenameOver(const std::u16string& from, const std::u16string& to)
{
    // MOVEFILE_REPLACE_EXISTING lets `to` be replaced when it already exists.
    return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)
               ? std::error_code()
               : LastError();
}

std::error_code Close(FileHandle file)
{
    return ::CloseHandle(file) ? std::error_code() : LastError();
}

void RemoveFile(const std::u16string& path) noexcept
{
    ::DeleteFileW(Wide(path).c_str());
}

std::error_code MakeFolder(const std::u16string& path)
{
    if (::CreateDirectoryW(Wide(path).c_str(), nullptr))
    {
        return {};
    }
    // The creation error is kept, because looking at the attributes afterwards overwrites
    // GetLastError.
    const std::error_code error = LastError();
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    // A folder already standing under the name counts as success.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        return {};
    }
    return error;
}

namespace
{

std::wstring PathIn(const FolderHandle& folder, std::u16string_view name)
{
    // With `folder` not open, `name` is used as a whole path.
    std::wstring path;
    if (IsOpen(folder))
    {
        path.assign(folder.path.begin(), folder.path.end());
        path += L'\\';
    }
    path.append(name.begin(), name.end());
    return path;
}

bool ProcessEnded(std::uint64_t process)
{
    // Numbers 0 and above 32 bits are never treated as ended, so such a file is always kept.
    if (process == 0 || process > 0xFFFFFFFFu)
    {
        return false;
    }
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (h == nullptr)
    {
        // Only "no such process" counts as ended. A denied open counts as still running, so the
        // file stays.
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    }
    DWORD code = 0;
    const bool ended = ::GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
    ::CloseHandle(h);
    return ended;
}

} // namespace

std::error_code CreateTemporaryIn(const FolderHandle& folder, std::u16string_view prefix,
                                  std::u16string& name, FileHandle& file)
{
    const std::uint64_t process = ::GetCurrentProcessId();
    // Every attempt takes a new counter value, and CREATE_NEW never opens an existing name. After
    // 100 taken names the call gives up with file_exists.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        name = TemporaryName(prefix, process);
        HANDLE h = ::CreateFileW(PathIn(folder, name).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
        {
            file = h;
            return {};
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        {
            return std::error_code(static_cast<int>(error), std::system_category());
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code CheckReplaceableIn(const FolderHandle& folder, std::u16string_view name,
                                   const FileIdentity* novel, bool* exists)
{
    const std::wstring path = PathIn(folder, name);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (exists != nullptr)
    {
        *exists = attributes != INVALID_FILE_ATTRIBUTES;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        return {};
    }
    // A real folder cannot be replaced. A reparse point that carries the folder bit is allowed,
    // because only the name is replaced.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (novel != nullptr)
    {
        // FILE_FLAG_OPEN_REPARSE_POINT opens the entry itself, so a link is compared by its own
        // identity and not by what it leads to. If the open fails, the name is treated as
        // replaceable.
        HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE)
        {
            FileIdentity found;
            const bool same = !Identify(h, found) && found == *novel;
            ::CloseHandle(h);
            if (same)
            {
                return std::make_error_code(std::errc::text_file_busy);
            }
        }
    }
    return {};
}

std::error_code RenameIn(const FolderHandle& fromFolder, std::u16string_view from,
                         const FolderHandle& toFolder, std::u16string_view to)
{
    return ::MoveFileExW(PathIn(fromFolder, from).c_str(), PathIn(toFolder, to).c_str(),
                         MOVEFILE_REPLACE_EXISTING)
               ? std::error_code()
               : LastError();
}

std::error_code ReplaceIn(const FolderHandle& fromFolder, std::u16string_view from,
                          const FolderHandle& toFolder, std::u16string_view to)
{
    // On Windows, MoveFileExW with replacement already does the whole replacement.
    return RenameIn(fromFolder, from, toFolder, to);
}

std::size_t RemoveLeftoverTemporaries(const std::u16string& path,
                                      std::u16string_view prefix) noexcept
{
    std::size_t removed = 0;
    try
    {
        // The search pattern is prefix + ".velloc-" + "*", so only candidate names are listed.
        std::wstring pattern = Wide(path);
        pattern += L'\\';
        pattern.append(prefix.begin(), prefix.end());
        pattern.append(kTemporaryMark.begin(), kTemporaryMark.end());
        pattern += L'*';
        WIN32_FIND_DATAW found{};
        HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
        {
            return 0;
        }
        do
        {
            const std::wstring wide(found.cFileName);
            const std::u16string name(wide.begin(), wide.end());
            // Folders and reparse points are skipped. A file is deleted only when the process
            // named in it has ended, so files still in use by a running process stay.
            if ((found.dwFileAttributes &
                 (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
                ProcessEnded(TemporaryOwner(name)))
            {
                std::wstring full = Wide(path);
                full += L'\\';
                full += wide;
                if (::DeleteFileW(full.c_str()))
                {
                    ++removed;
                }
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    catch (...)
    {
        // Out of memory for a name: what is left stays.
    }
    return removed;
}

// On Windows, nothing needs to be set up for writes past a size limit.
void ReportOversizedWrites() noexcept {}

bool IsFile(const std::u16string& path, const FileIdentity& identity)
{
    // The entry itself is opened, so a link under the name is compared by its own identity.
    // Equality is decided by FileIdentity's ==.
    HANDLE h = ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    FileIdentity found;
    const bool known = !Identify(h, found);
    ::CloseHandle(h);
    return known && found == identity;
}

bool IsFolder(const std::u16string& path)
{
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    // The attributes of the entry are read, and only the folder bit is tested.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RemoveEmptyFolder(const std::u16string& path) noexcept
{
    try
    {
        ::RemoveDirectoryW(Wide(path).c_str());
    }
    catch (...)
    {
        // Out of memory for the path: the folder stays.
    }
}

// The system's own reading of the path: a share (\\server\share\...) and the forms that start
// with \\?\ or \\.\ keep their prefix; a drive-relative path takes its drive's current
// folder. (The library's lexical form turns \\server\share into a folder of the current drive.)
std::u16string FullPath(const std::u16string& path)
{
    const std::wstring wide = Wide(path);
    // A MAX_PATH buffer is tried first. When it is too small, GetFullPathNameW returns the size
    // needed including the terminator. For example, a 300-unit full path first returns 301; after
    // resizing, the second call returns 300, which is less than 301, so the buffer is cut to 300.
    std::wstring full(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD size =
            ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (size == 0)
        {
            return path; // an empty path, or one the system cannot read: shown as given
        }
        if (size < full.size())
        {
            full.resize(size);
            return std::u16string(full.begin(), full.end());
        }
        full.resize(size);
    }
}

#else

namespace
{
std::error_code Errno()
{
    // errno is read at once, before any later call can change it.
    return std::error_code(errno, std::generic_category());
}
} // namespace

std::error_code Identify(FileHandle file, FileIdentity& identity)
{
    struct stat info
    {
    };
    if (::fstat(file, &info) != 0)
    {
        return Errno();
    }
    // The device and inode identify the file, and the size is recorded as it stands now.
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.number = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    return {};
}

std::error_code OpenForReading(const std::u16string& path, FileHandle& file)
{
    const std::string native = Utf16ToUtf8(path);
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
    {
        return Errno();
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
    {
        const std::error_code error = Errno();
        ::close(fd);
        return error;
    }
    if (!S_ISREG(info.st_mode))
    {
        ::close(fd);
        // A folder is reported as is_a_directory; any other kind that is not a regular file is
        // reported as invalid_argument.
        return std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory
                                                          : std::errc::invalid_argument);
    }
    // Back to blocking reads now that it is known to be a regular file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    file = fd;
    return {};
}

namespace
{

// No O_TRUNC: what stands under the name is looked at before anything is emptied. O_NOFOLLOW: a
// symbolic link is not followed. O_NONBLOCK: a FIFO never makes the open wait (it is ignored
// for regular files, so it may stay set).
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

bool IsNovel(const struct stat& info, const FileIdentity* novel)
{
    // With no novel given, nothing ever matches. Only the device and inode are compared; the size
    // is not.
    return novel != nullptr && static_cast<std::uint64_t>(info.st_dev) == novel->device &&
           static_cast<std::uint64_t>(info.st_ino) == novel->number;
}

// Creates `name` in `folder` (AT_FDCWD for a whole path) as a regular file of its own. A new
// name costs one call, as a plain create does; a name already taken costs a failed create, an
// open and an fstat (measured on 20,000 chapters: looking at the name first with fstatat and
// then opening cost a re-split almost a fifth more than before; this costs a few per cent).
std::error_code CreateOwnFile(int folder, const char* name, const FileIdentity* novel,
                              FileHandle& file)
{
    // O_EXCL makes the create fail with EEXIST on any existing entry, links included, so a new
    // name costs this one call.
    const int created = ::openat(folder, name, kCreateFlags | O_EXCL, 0666);
    if (created >= 0)
    {
        file = created;
        return {};
    }
    if (errno != EEXIST)
    {
        return Errno();
    }
    // Twice at most: a name taken again between the removal and the creation is a lost race,
    // not a reason to loop.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // The entry that is already there is opened without O_EXCL. O_NOFOLLOW makes a link fail
        // with ELOOP rather than be opened.
        const int fd = ::openat(folder, name, kCreateFlags, 0666);
        if (fd < 0)
        {
            // ELOOP: a symbolic link; ENXIO: a FIFO without a reader, a socket, or a device
            // without its driver. The name gets a new file.
            if ((errno == ELOOP || errno == ENXIO) && ::unlinkat(folder, name, 0) == 0)
            {
                continue;
            }
            return Errno();
        }
        struct stat info
        {
        };
        if (::fstat(fd, &info) != 0)
        {
            const std::error_code error = Errno();
            ::close(fd);
            return error;
        }
        if (IsNovel(info, novel))
        {
            ::close(fd);
            return std::make_error_code(std::errc::text_file_busy);
        }
        // Only a regular file with one name is reused. Anything else is unlinked, which leaves
        // what it led to untouched.
        if (!S_ISREG(info.st_mode) || info.st_nlink != 1)
        {
            // A FIFO with a reader, a device, or a file that another name shares: the name is
            // given a new file, and what it led to is left as it was.
            ::close(fd);
            if (::unlinkat(folder, name, 0) != 0 && errno != ENOENT)
            {
                return Errno();
            }
            continue;
        }
        // ftruncate runs only on a non-empty file, which saves a call for one that is already
        // empty.
        if (info.st_size > 0 && ::ftruncate(fd, 0) != 0)
        {
            const std::error_code error = Errno();
            ::close(fd);
            return error;
        }
        file = fd;
        return {};
    }
    // The name was taken again after each removal.
    return std::make_error_code(std::errc::file_exists);
}

} // namespace

std::error_code CreateChapterFile(const std::u16string& path, const FileIdentity* novel,
                                  FileHandle& file)
{
    // AT_FDCWD makes a relative path start from the current folder.
    return CreateOwnFile(AT_FDCWD, Utf16ToUtf8(path).c_str(), novel, file);
}

std::error_code OpenForWriting(const std::u16string& path, FileHandle& file)
{
    // O_TRUNC empties the file, and a link under the name is followed, unlike CreateChapterFile.
    const int fd = ::open(Utf16ToUtf8(path).c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
    {
        return Errno();
    }
    file = fd;
    return {};
}

std::error_code OpenFolder(const std::u16string& path, FolderHandle& folder)
{
#ifdef O_PATH
    // Creating files in a folder needs the right to search and write it, not to read it.
    constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    // No O_NOFOLLOW here, so a link to a folder is followed.
    const int fd = ::open(Utf16ToUtf8(path).c_str(), kFlags);
    if (fd < 0)
    {
        return Errno();
    }
    folder = fd;
    return {};
}

void CloseFolder(FolderHandle& folder) noexcept
{
    // -1 marks a closed folder, so closing twice does nothing the second time.
    if (folder >= 0)
    {
        ::close(folder);
        folder = -1;
    }
}

bool IsOpen(const FolderHandle& folder)
{
    return folder >= 0;
}

std::error_code CreateChapterFileIn(const FolderHandle& folder, std::u16string_view name,
                                    const FileIdentity* novel, NativeName& scratch,
                                    FileHandle& file)
{
    // `scratch` is reused from call to call so that its storage can be kept.
    Utf16ToUtf8(name, scratch);
    return CreateOwnFile(folder, scratch.c_str(), novel, file);
}

std::error_code CreateNewFileIn(const FolderHandle& folder, std::u16string_view name,
                                NativeName& scratch, FileHandle& file)
{
    Utf16ToUtf8(name, scratch);
    // With O_EXCL, any existing entry, a link included, fails with EEXIST, and that is returned as
    // it is.
    const int fd =
        ::openat(IsOpen(folder) ? folder : AT_FDCWD, scratch.c_str(), kCreateFlags | O_EXCL, 0666);
    if (fd < 0)
    {
        return Errno();
    }
    file = fd;
    return {};
}

std::error_code MakeFolderIn(const FolderHandle& parent, std::u16string_view name,
                             FolderHandle& folder)
{
#ifdef O_PATH
    constexpr int kFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif
    const int at = IsOpen(parent) ? parent : AT_FDCWD;
    const std::string native = Utf16ToUtf8(name);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // EEXIST is let through; opening the name next decides whether what stands there can be
        // used.
        if (::mkdirat(at, native.c_str(), 0777) != 0 && errno != EEXIST)
        {
            return Errno();
        }
        // O_NOFOLLOW with O_DIRECTORY opens only a real folder, never a link or a file.
        const int fd = ::openat(at, native.c_str(), kFlags);
        if (fd >= 0)
        {
            folder = fd;
            return {};
        }
        const std::error_code error = Errno();
        struct stat info
        {
        };
        // The failed open is explained by looking at the entry itself without following it.
        if (::fstatat(at, native.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            return error;
        }
        if (!S_ISLNK(info.st_mode))
        {
            // A real folder that could not be opened returns the open's error; a file there
            // returns file_exists.
            return S_ISDIR(info.st_mode) ? error : std::make_error_code(std::errc::file_exists);
        }
        // A link is removed and the folder is made again in the second round.
        if (::unlinkat(at, native.c_str(), 0) != 0 && errno != ENOENT)
        {
            return Errno();
        }
    }
    // A link came back under the name after it had been removed.
    return std::make_error_code(std::errc::file_exists);
}

void RemoveFileIn(const FolderHandle& folder, std::u16string_view name) noexcept
{
    try
    {
        ::unlinkat(folder, Utf16ToUtf8(name).c_str(), 0);
    }
    catch (...)
    {
        // Out of memory for the name: the file stays.
    }
}

std::size_t ReadAt(FileHandle file, void* buffer, std::size_t size, std::uint64_t offset,
                   std::error_code& error)
{
    for (;;)
    {
        // pread reads at its own offset and leaves the file pointer alone. A read interrupted by a
        // signal is retried, and 0 means the end of the file.
        const ssize_t got = ::pread(file, buffer, size, static_cast<off_t>(offset));
        if (got >= 0)
        {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR)
        {
            error = Errno();
            return 0;
        }
    }
}

namespace
{

// Writes all `size` bytes, at `offset` when it is given and where the file pointer stands
// otherwise.
std::error_code WriteEvery(FileHandle file, const void* data, std::size_t size,
                           const std::uint64_t* offset)
{
    const char* p = static_cast<const char*>(data);
    std::uint64_t at = offset != nullptr ? *offset : 0;
    while (size > 0)
    {
        // pwrite is used when an offset is given, and write at the file pointer otherwise. Short
        // writes are looped over.
        const ssize_t done = offset != nullptr ? ::pwrite(file, p, size, static_cast<off_t>(at))
                                               : ::write(file, p, size);
        if (done < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return Errno();
        }
        // A write that makes no progress would loop forever, so it is reported as
        // no_space_on_device.
        if (done == 0)
        {
            return std::make_error_code(std::errc::no_space_on_device);
        }
        p += done;
        size -= static_cast<std::size_t>(done);
        at += static_cast<std::uint64_t>(done);
    }
    return {};
}

} // namespace

std::error_code WriteAll(FileHandle file, const void* data, std::size_t size)
{
    return WriteEvery(file, data, size, nullptr);
}

std::error_code WriteAllAt(FileHandle file, const void* data, std::size_t size,
                           std::uint64_t offset)
{
    return WriteEvery(file, data, size, &offset);
}

std::error_code RenameOver(const std::u16string& from, const std::u16string& to)
{
    // rename replaces an existing `to` in one step.
    return ::rename(Utf16ToUtf8(from).c_str(), Utf16ToUtf8(to).c_str()) == 0 ? std::error_code()
                                                                             : Errno();
}

std::error_code Close(FileHandle file)
{
    // A close interrupted by a signal has still released the descriptor on Linux; retrying
    // could close someone else's.
    if (::close(file) != 0 && errno != EINTR)
    {
        // An interrupted close is reported as success.
        return Errno();
    }
    return {};
}

void RemoveFile(const std::u16string& path) noexcept
{
    try
    {
        ::unlink(Utf16ToUtf8(path).c_str());
    }
    catch (...)
    {
        // Out of memory for the path: the file stays.
    }
}

std::error_code MakeFolder(const std::u16string& path)
{
    const std::string native = Utf16ToUtf8(path);
    if (::mkdir(native.c_str(), 0777) == 0)
    {
        return {};
    }
    const std::error_code error = Errno();
    struct stat info
    {
    };
    // stat follows links, so a link to a folder also counts as the folder already being there.
    if (error == std::errc::file_exists && ::stat(native.c_str(), &info) == 0 &&
        S_ISDIR(info.st_mode))
    {
        return {};
    }
    if (error == std::errc::file_exists)
    {
        // The error is remade from the portable code, so callers compare against one value.
        return std::make_error_code(std::errc::file_exists);
    }
    return error;
}

namespace
{

int AtOf(const FolderHandle& folder)
{
    // A closed folder makes the name relative to the current folder.
    return IsOpen(folder) ? folder : AT_FDCWD;
}

bool ProcessEnded(std::uint64_t process)
{
    // Numbers 0 and above INT32_MAX cannot be a pid_t and are never treated as ended.
    if (process == 0 || process > static_cast<std::uint64_t>(INT32_MAX))
    {
        return false;
    }
    // Signal 0 only tests for the process. EPERM means it exists under another user, so only ESRCH
    // counts as ended.
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

} // namespace

std::error_code CreateTemporaryIn(const FolderHandle& folder, std::u16string_view prefix,
                                  std::u16string& name, FileHandle& file)
{
    static const auto process = static_cast<std::uint64_t>(::getpid()); // no fork in between
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        name = TemporaryName(prefix, process);
        // O_EXCL with O_NOFOLLOW makes an existing name of any kind fail with EEXIST, so a new
        // name is tried. After 100 tries the call gives up with file_exists.
        const int fd =
            ::openat(AtOf(folder), Utf16ToUtf8(name).c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0)
        {
            file = fd;
            return {};
        }
        if (errno != EEXIST)
        {
            return Errno();
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code CheckReplaceableIn(const FolderHandle& folder, std::u16string_view name,
                                   const FileIdentity* novel, bool* exists)
{
    struct stat info
    {
    };
    // AT_SYMLINK_NOFOLLOW looks at the entry itself, so a link to a folder counts as replaceable.
    const bool there =
        ::fstatat(AtOf(folder), Utf16ToUtf8(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists != nullptr)
    {
        *exists = there;
    }
    if (!there)
    {
        // A missing name is not an error: the caller gets success with `exists` false.
        return errno == ENOENT ? std::error_code() : Errno();
    }
    // The novel check comes first, so the novel is refused even where another check would also
    // fail.
    if (IsNovel(info, novel))
    {
        return std::make_error_code(std::errc::text_file_busy);
    }
    if (S_ISDIR(info.st_mode))
    {
        return std::make_error_code(std::errc::is_a_directory);
    }
    return {};
}

std::error_code RenameIn(const FolderHandle& fromFolder, std::u16string_view from,
                         const FolderHandle& toFolder, std::u16string_view to)
{
    return ::renameat(AtOf(fromFolder), Utf16ToUtf8(from).c_str(), AtOf(toFolder),
                      Utf16ToUtf8(to).c_str()) == 0
               ? std::error_code()
               : Errno();
}

std::error_code ReplaceIn(const FolderHandle& fromFolder, std::u16string_view from,
                          const FolderHandle& toFolder, std::u16string_view to)
{
#ifdef RENAME_EXCHANGE
    const std::string fromName = Utf16ToUtf8(from);
    const std::string toName = Utf16ToUtf8(to);
    // The exchange swaps the two names in one step, so `to` is never missing. The old entry then
    // stands under `from` and is unlinked.
    if (::renameat2(AtOf(fromFolder), fromName.c_str(), AtOf(toFolder), toName.c_str(),
                    RENAME_EXCHANGE) == 0)
    {
        if (::unlinkat(AtOf(fromFolder), fromName.c_str(), 0) == 0)
        {
            return {};
        }
        // A folder put under the name meanwhile: it goes back where it was.
        const std::error_code error = Errno();
        (void)::renameat2(AtOf(fromFolder), fromName.c_str(), AtOf(toFolder), toName.c_str(),
                          RENAME_EXCHANGE);
        return error;
    }
    // Nothing under the name any more, or a file system that cannot exchange: a rename.
#endif
    // RENAME_EXCHANGE needs both names to exist, so a missing target, or a file system that cannot
    // exchange, falls back to a plain rename.
    return RenameIn(fromFolder, from, toFolder, to);
}

std::size_t RemoveLeftoverTemporaries(const std::u16string& path,
                                      std::u16string_view prefix) noexcept
{
    std::size_t removed = 0;
    try
    {
        // O_NOFOLLOW keeps a link at `path` from being searched.
        const int fd =
            ::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
        {
            return 0;
        }
        // On success the listing owns `fd`, and closedir closes it.
        DIR* listing = ::fdopendir(fd);
        if (listing == nullptr)
        {
            ::close(fd);
            return 0;
        }
        const std::string start =
            Utf16ToUtf8(std::u16string(prefix) + std::u16string(kTemporaryMark));
        while (const dirent* entry = ::readdir(listing))
        {
            const std::string_view native(entry->d_name);
            // The byte prefix is compared before any conversion, so most names cost no UTF-16
            // conversion.
            if (native.compare(0, start.size(), start) != 0)
            {
                continue;
            }
            const std::u16string name = Utf8ToUtf16(native);
            if (!ProcessEnded(TemporaryOwner(name)))
            {
                continue;
            }
            struct stat info
            {
            };
            // Only a regular file, looked at without following links, is removed, and it is
            // removed relative to the listed folder.
            if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode) && ::unlinkat(::dirfd(listing), entry->d_name, 0) == 0)
            {
                ++removed;
            }
        }
        ::closedir(listing);
    }
    catch (...)
    {
        // Out of memory for a name: what is left stays.
    }
    return removed;
}

void ReportOversizedWrites() noexcept
{
    ::signal(SIGXFSZ, SIG_IGN);
}

bool IsFile(const std::u16string& path, const FileIdentity& identity)
{
    struct stat info
    {
    };
    // lstat compares the entry itself, so a link pointing at the file does not match.
    return ::lstat(Utf16ToUtf8(path).c_str(), &info) == 0 &&
           static_cast<std::uint64_t>(info.st_dev) == identity.device &&
           static_cast<std::uint64_t>(info.st_ino) == identity.number;
}

bool IsFolder(const std::u16string& path)
{
    struct stat info
    {
    };
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(Utf16ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void RemoveEmptyFolder(const std::u16string& path) noexcept
{
    try
    {
        ::rmdir(Utf16ToUtf8(path).c_str());
    }
    catch (...)
    {
        // Out of memory for the path: the folder stays.
    }
}

std::u16string FullPath(const std::u16string& path)
{
    std::error_code ignored;
    // The error is ignored and the result is used as it comes. lexically_normal removes "." and
    // ".." as text, without following links.
    const std::filesystem::path full =
        std::filesystem::absolute(std::filesystem::path(Utf16ToUtf8(path)), ignored)
            .lexically_normal();
    return Utf8ToUtf16(full.native());
}

#endif

#if defined(__linux__)
namespace
{
// Memory is handed out in units of 2 MiB, and each buffer starts on a 2 MiB boundary.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
}

LargeBuffer AllocateLargeBuffer(std::size_t size)
{
    // Through operator new, like every other allocation of the engine, so that one count of
    // operator new sees all the memory a run takes.
    const std::size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
    void* p = ::operator new (rounded, std::align_val_t{kLargePage});
    ::madvise(p, rounded, MADV_HUGEPAGE); // a hint: without large pages the region still works
    return LargeBuffer(static_cast<unsigned char*>(p));
}

void LargeBufferFree::operator()(unsigned char* p) const noexcept
{
    ::operator delete (p, std::align_val_t{kLargePage});
}
#else
LargeBuffer AllocateLargeBuffer(std::size_t size)
{
    // Without large pages the buffer is a plain array, and LargeBufferFree releases it with
    // delete[].
    return LargeBuffer(new unsigned char[size]);
}

void LargeBufferFree::operator()(unsigned char* p) const noexcept
{
    delete[] p;
}
#endif

} // namespace velloc::platform
