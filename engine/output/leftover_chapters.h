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

// Counts the entries of `folder` that have a chapter file's name and are not folders, and those
// of the volume sub-folders in it (folders of their own, not links, named "N <heading>"). With
// `remove`, removes them as well (a link is removed, never what it leads to; the sub-folders
// stay) and counts those removed; the file `novel` is never removed. A folder that cannot be
// read counts 0.
std::int64_t CountChapterFiles(const std::u16string& folder, const platform::FileIdentity* novel,
                               bool remove);

} // namespace velloc
