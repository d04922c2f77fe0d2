// Recognising heading lines: the keyword text cut into pieces, and the all-pieces-present test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

// Ordered, possibly empty list of non-empty pieces without U+0020; duplicates kept.
struct HeadingPattern
{
    std::vector<std::u16string> pieces;
};

// Cuts `keywordText` at U+0020 (only that character separates). A text without any U+0020
// gives the empty pattern.
HeadingPattern ParseHeadingPattern(std::u16string_view keywordText);

// True when every piece occurs in `line` as a contiguous run of units, in any order; overlaps
// allowed. An empty pattern gives true. Exact unit comparison, no folding.
bool IsHeadingLine(const HeadingPattern& pattern, std::u16string_view line);

} // namespace velloc
