// The few file system calls the engine makes, over the platform's own API. Paths are UTF-16;
// errors are the system's, as std::error_code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace velloc::platform
{

#ifdef _WIN32
using FileHandle = void*;
inline const FileHandle kNoFile = nullptr;
// Windows creates files in a folder by its path.
struct FolderHandle
{
    std::u16string path;
};
inline const FolderHandle kNoFolder{};
using NativeName = std::wstring;
#else
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;
using FolderHandle = int;
inline constexpr FolderHandle kNoFolder = -1;
using NativeName = std::string;
#endif

// What tells one file from another, and its size when asked: the same device and file number
// are the same file, whatever names lead to it.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::uint64_t size = 0;
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && number == other.number;
    }
};
std::error_code Identify(FileHandle file, FileIdentity& identity);

// Opens an existing regular file for reading. A folder or another kind of file is refused.
std::error_code OpenForReading(const std::u16string& path, FileHandle& file);

// Creates a chapter file for writing. Whatever stood under the name before is never written
// through: an existing regular file of its own is emptied; a link (symbolic or hard), a FIFO, a
// device or a socket is replaced by a new file; the file `novel` (reached by any name) is left
// alone and refused with text_file_busy. Never waits on what stands there.
std::error_code CreateChapterFile(const std::u16string& path, const FileIdentity* novel,
                                  FileHandle& file);

// Opens `path` for writing as it is, emptying it (a device such as /dev/full stays a device).
// For the tests' own files; chapter files go through CreateChapterFile.
std::error_code OpenForWriting(const std::u16string& path, FileHandle& file);

// Opens a folder to create files in by name. On failure `folder` is left as it was.
std::error_code OpenFolder(const std::u16string& path, FolderHandle& folder);
void CloseFolder(FolderHandle& folder) noexcept;
bool IsOpen(const FolderHandle& folder);

// The same for the file `name` inside `folder`: the system resolves one name, not the folder's
// whole path again. `scratch` holds the system's form of the name and keeps its memory from one
// call to the next.
std::error_code CreateChapterFileIn(const FolderHandle& folder, std::u16string_view name,
                                    const FileIdentity* novel, NativeName& scratch,
                                    FileHandle& file);

// Creates the file `name` inside `folder` only where nothing stands under the name yet
// (file_exists otherwise); what stands there is never opened.
std::error_code CreateNewFileIn(const FolderHandle& folder, std::u16string_view name,
                                NativeName& scratch, FileHandle& file);

// Makes the folder `name` inside `parent` (or at the whole path `name` when `parent` is not
// open) and opens it as `folder`. What stands there is never followed: a folder of its own is
// used as it is, a symbolic link (or junction) is replaced by a new folder, anything else is
// refused with file_exists.
std::error_code MakeFolderIn(const FolderHandle& parent, std::u16string_view name,
                             FolderHandle& folder);

// Temporary files of a run, each created new under a name no other process can hold:
// "<prefix>.velloc-<process>-<count>.tmp" (with an empty prefix, a hidden name). In `folder`,
// or, when `folder` is not open, with `prefix` a whole path. `name` receives the name made (a
// whole path in the second case). Never opens anything that stood there before.
std::error_code CreateTemporaryIn(const FolderHandle& folder, std::u16string_view prefix,
                                  std::u16string& name, FileHandle& file);

// Whether `name` is a temporary name of the form above.
bool IsTemporaryName(std::u16string_view name);

// Whether what stands under `name` in `folder` (a whole path when `folder` is not open) may be
// replaced by a new file of the run: nothing, a regular file, a link, a FIFO, a device; the file
// `novel` (by any name) is refused with text_file_busy and a folder with is_a_directory. Looks
// without following a link. With `exists`, tells whether something stands there.
std::error_code CheckReplaceableIn(const FolderHandle& folder, std::u16string_view name,
                                   const FileIdentity* novel, bool* exists = nullptr);

// Gives the file `from` in `fromFolder` the name `to` in `toFolder` in one step, replacing
// whatever stood under `to` (a link there is replaced, not followed). A folder that is not open
// takes whole paths.
std::error_code RenameIn(const FolderHandle& fromFolder, std::u16string_view from,
                         const FolderHandle& toFolder, std::u16string_view to);

// The same, for a complete file taking the place of an older one: at every moment `to` names
// either the older file or the new one. Where the system can, the two names are exchanged and
// the older file then removed: a rename over an existing file makes ext4 write the new file's
// data out at once (its guard for programs that replace a file without syncing it), which
// doubled the time of a re-split.
std::error_code ReplaceIn(const FolderHandle& fromFolder, std::u16string_view from,
                          const FolderHandle& toFolder, std::u16string_view to);

// Removes, in the folder `path`, the temporary files starting with `prefix` that runs which have
// ended left there (a run killed before it could remove them); those of a run still going on
// stay. Returns how many were removed; failures are ignored.
std::size_t RemoveLeftoverTemporaries(const std::u16string& path,
                                      std::u16string_view prefix) noexcept;

// Removes the file `name` inside `folder`; a failure is ignored.
void RemoveFileIn(const FolderHandle& folder, std::u16string_view name) noexcept;

// Reads up to `size` bytes at `offset`; 0 at or past the end of the file. The only read of a
// file: every caller names its offset, so that two threads may read one handle at once (the
// read-ahead and a second look at a long line). Nothing depends on the file pointer.
std::size_t ReadAt(FileHandle file, void* buffer, std::size_t size, std::uint64_t offset,
                   std::error_code& error);

// Writes all `size` bytes, or fails.
std::error_code WriteAll(FileHandle file, const void* data, std::size_t size);

// Writes all `size` bytes at `offset`, or fails; the file pointer is no part of it. For going
// back over a header whose fields are known only once what follows it is written.
std::error_code WriteAllAt(FileHandle file, const void* data, std::size_t size,
                           std::uint64_t offset);

// Gives the file `from` the name `to` in one step, replacing whatever stood under `to` (a link
// there is replaced, not followed). Both names are in one folder.
std::error_code RenameOver(const std::u16string& from, const std::u16string& to);

// Closes the file; the handle is unusable afterwards whatever the result.
std::error_code Close(FileHandle file);

// Removes a file; a failure is ignored (there is nothing better to do with it).
void RemoveFile(const std::u16string& path) noexcept;

// Makes a write past the process's file size limit fail with file_too_large instead of ending
// the process by a signal. Process-wide and idempotent; a no-op where there is no such signal.
void ReportOversizedWrites() noexcept;

// Whether the entry `path` itself (a link is not followed) is the file `identity`.
bool IsFile(const std::u16string& path, const FileIdentity& identity);

// Whether a folder stands at `path` (a link to one counts).
bool IsFolder(const std::u16string& path);

// Removes the folder at `path` if it is empty; a failure is ignored.
void RemoveEmptyFolder(const std::u16string& path) noexcept;

// Makes one folder. No error when a folder already stands there.
std::error_code MakeFolder(const std::u16string& path);

// Memory for the read blocks: one region, in large pages where the system offers them, so that
// first touching it costs a few page faults instead of one per 4 KiB. Not zeroed.
struct LargeBufferFree
{
    void operator()(unsigned char* p) const noexcept;
};
using LargeBuffer = std::unique_ptr<unsigned char[], LargeBufferFree>;
LargeBuffer AllocateLargeBuffer(std::size_t size);

// The absolute form of `path`, with "." and ".." resolved lexically against the current folder.
std::u16string FullPath(const std::u16string& path);

} // namespace velloc::platform
