// The heading test for a line too long to be held whole: the pieces are looked for as the
// line's units stream past, each with its own Knuth-Morris-Pratt state, so a piece may straddle
// two chunks and no chunk is searched twice.
#pragma once

#include "engine/heading_pattern.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velloc
{

class StreamingHeadingMatcher
{
public:
    explicit StreamingHeadingMatcher(const HeadingPattern& pattern);

    // Starts a new line.
    void Reset();
    // The next units of the line.
    void Feed(std::u16string_view units);
    // Every piece has been seen so far.
    bool AllFound() const { return m_unfound == 0; }

private:
    struct Piece
    {
        std::u16string_view text;
        std::vector<std::uint32_t> failure; // KMP failure function
        std::size_t matched = 0;
        bool found = false;
    };
    std::vector<Piece> m_pieces;
    std::size_t m_unfound = 0;
};

} // namespace velloc
