// The three values that the user gives a split run, their defaults, and the options beside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloc
{

// The defaults of the form and of the command line: 第…章 with the number between, and a
// heading of at most 30 units.
inline constexpr std::u16string_view kDefaultKeywordText = u"第  章";
inline constexpr std::int32_t kDefaultHeadingLimit = 15;

struct SplitSettings
{
    std::u16string keywordText; // the fixed words of a heading, pieces separated by U+0020
    std::u16string sourcePath;  // path of the novel text file, as the user gave it
    std::int32_t headingLimit =
        0; // heading length limit in UTF-16 units; a heading has at most twice this
};

// What a run may do beyond the three settings. Every default leaves the run as it has always
// been.
struct SplitOptions
{
    // Remove, before the run writes anything, the chapter files of an earlier split that stand
    // in the output folder (numbered names of the chapter pattern, regular files only).
    bool clean = false;
};

} // namespace velloc
