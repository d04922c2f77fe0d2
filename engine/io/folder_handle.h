// Folders reached and read without following a link, for removing files in them: the folder is
// opened as the entry its name gives, never what a link there leads to, and every name inside is
// removed relative to that open folder.
#pragma once

#include "engine/io/platform_file.h"

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace velloc::platform
{

using NativeView = std::basic_string_view<NativeName::value_type>;

// Opens the folder at `path` (or the folder `name` inside `parent`, when `parent` is open; with
// `parent` not open `name` is a whole path). A symbolic link (on Windows any reparse point, a
// junction too) at that last name is refused with too_many_symbolic_link_levels, anything but a
// folder with not_a_directory. On failure `folder` is left as it was. Close with CloseFolder.
std::error_code OpenFolderNoLink(const std::u16string& path, FolderHandle& folder);
std::error_code OpenFolderNoLinkIn(const FolderHandle& parent, std::u16string_view name,
                                   FolderHandle& folder);

// The identity of an open folder (its size is not set).
std::error_code IdentifyFolder(const FolderHandle& folder, FileIdentity& identity);

enum class EntryKind
{
    RegularFile,
    Folder,
    Other, // a link, a FIFO, a socket, a device, or an entry gone meanwhile
};

// Calls `visit` with the name of every entry of `folder` ("." and ".." left out) and its kind, as
// the entry itself is (a link is not followed). The entries may be removed from inside `visit`.
std::error_code ForEachEntry(const FolderHandle& folder,
                             const std::function<void(NativeView name, EntryKind kind)>& visit);

// Removes `name` from `folder` if it is a regular file (a link, a FIFO, a socket, a device or a
// folder stays) and not the file `novel`. Whether it was removed.
bool RemoveRegularFileIn(const FolderHandle& folder, NativeView name, const FileIdentity* novel);

} // namespace velloc::platform
