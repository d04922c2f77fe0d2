// The lines of a chapter list that look wrong. The analysis only flags: it never changes which
// lines are headings.
#pragma once

#include "engine/heading/heading_pattern.h"
#include "engine/run/chapter_listing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velloc
{

// What the analysis needs of a chapter beyond its row.
struct SuspectInput
{
    std::u16string_view heading; // the heading line (its first units when it is long)
    std::uint64_t bodySize = 0;  // bytes after the heading line, to the next heading
};

// Sets the flags and headingNumber of every row (inputs[i] belongs to rows[i]) and returns how
// many rows carry a flag. `keywords` are the settings' keyword pieces, for the sentence test.
std::int64_t FlagSuspects(std::vector<ChapterRow>& rows, const std::vector<SuspectInput>& inputs,
                          const HeadingPattern& keywords);

} // namespace velloc
