// The user's corrections to the headings: lines named as ordinary text, and, when strict, every
// heading that reads like a sentence unless its number is the one expected next (第34章 你想干
// 啥？ after 第33章 is a heading).
#pragma once

#include "engine/heading/heading_filter.h"
#include "engine/heading/heading_pattern.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace velloc
{

class HeadingCorrections final : public HeadingFilter
{
public:
    // `notHeadingLines` in any order, duplicates allowed; `keywords`, for the sentence test,
    // must outlive the corrections.
    HeadingCorrections(std::vector<std::int64_t> notHeadingLines, bool strict,
                       const HeadingPattern& keywords);

    bool Keeps(std::int64_t line, std::u16string_view heading) override;

private:
    std::vector<std::int64_t> m_lines; // sorted
    bool m_strict;
    // Along the headings kept: the last number, and the last line asked (a scan that asks an
    // earlier line again starts over); the answers on sentence-like lines, for a scan that asks
    // again.
    std::int64_t m_lastNumber = -1;
    std::int64_t m_lastLine = 0;
    std::int64_t m_unnumbered = 0; // headings kept without a number since m_lastNumber
    std::vector<std::pair<std::int64_t, bool>> m_sentences;
    const HeadingPattern& m_keywords;
};

} // namespace velloc
