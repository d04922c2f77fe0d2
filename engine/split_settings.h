// The three values that the user gives a split run.
#pragma once

#include <cstdint>
#include <string>

namespace velloc
{

struct SplitSettings
{
    std::u16string keywordText; // the fixed words of a heading, pieces separated by U+0020
    std::u16string sourcePath;  // path of the novel text file, as the user gave it
    std::int32_t headingLimit =
        0; // heading length limit in UTF-16 units; a heading has at most twice this
};

} // namespace velloc
