// The user's corrections to the headings: lines named as ordinary text, and, when strict, every
// heading that reads like a sentence.
#pragma once

#include "engine/heading/heading_filter.h"
#include "engine/heading/heading_pattern.h"

#include <cstdint>
#include <vector>

namespace velloc
{

class HeadingCorrections final : public HeadingFilter
{
public:
    // `notHeadingLines` in any order, duplicates allowed; `keywords` for the sentence test.
    HeadingCorrections(std::vector<std::int64_t> notHeadingLines, bool strict,
                       HeadingPattern keywords);

    bool Keeps(std::int64_t line, std::u16string_view heading) override;

private:
    std::vector<std::int64_t> m_lines; // sorted
    bool m_strict;
    HeadingPattern m_keywords;
};

} // namespace velloc
