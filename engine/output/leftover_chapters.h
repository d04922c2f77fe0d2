// Chapter files that an earlier split left in an output folder: entries named as a run names its
// chapter files, "N <title> .txt" (decimal digits, one space, a name that ends in " .txt").
#pragma once

#include "engine/io/platform_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velloc
{

bool IsChapterFileName(std::u16string_view name);

// Counts the entries of `folder` that have a chapter file's name and are not folders; with
// `withVolumeFolders` those of the volume sub-folders in it as well (folders of their own, not
// links, named "N <heading>"). Nothing is changed. A folder that cannot be read counts 0.
std::int64_t CountChapterFiles(const std::u16string& folder, bool withVolumeFolders);

struct RemovedChapterFiles
{
    std::int64_t count = 0;
    // The folder's name is a link (or cannot be opened as a folder of its own): nothing in it
    // was looked at, nothing removed.
    bool refused = false;
};

// Removes the regular files with a chapter file's name from `folder` itself, never the file
// `novel`. A link, a FIFO, a socket, a device or a folder under such a name stays, and so does
// everything in the sub-folders. The folder is opened without following a link at its name,
// and every file is removed relative to it.
RemovedChapterFiles RemoveChapterFiles(const std::u16string& folder,
                                       const platform::FileIdentity* novel);

// The same in a folder already open (a volume's sub-folder); the count of files removed.
std::int64_t RemoveChapterFilesIn(const platform::FolderHandle& folder,
                                  const platform::FileIdentity* novel);

} // namespace velloc
