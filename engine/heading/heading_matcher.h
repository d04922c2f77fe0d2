// The heading test for many pieces or for a line that streams past in chunks: all distinct
// pieces are looked for at once (Aho-Corasick), so the cost grows with the line's length plus
// the pattern's, never with their product, and a piece may straddle two chunks.
#pragma once

#include "engine/heading/heading_pattern.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velloc
{

class StreamingHeadingMatcher
{
public:
    // `pattern` must outlive the matcher.
    explicit StreamingHeadingMatcher(const HeadingPattern& pattern);

    // Starts a new line.
    void Reset();
    // The next units of the line.
    void Feed(std::u16string_view units);
    // Every piece has been seen so far.
    bool AllFound() const { return m_unfound == 0; }

    // The whole test on one line.
    bool Matches(std::u16string_view line)
    {
        Reset();
        Feed(line);
        return AllFound();
    }

private:
    std::uint32_t Child(std::uint32_t node, char16_t unit) const; // 0 when there is none

    // The trie of the distinct pieces, node 0 its root; the edges of node n are
    // [m_firstEdge[n], m_firstEdge[n + 1]), sorted by label.
    std::vector<std::uint32_t> m_firstEdge;
    std::vector<char16_t> m_edgeLabel;
    std::vector<std::uint32_t> m_edgeTarget;
    std::vector<std::uint32_t> m_fail;    // longest proper suffix that is a trie node
    std::vector<std::uint32_t> m_dict;    // nearest node on the fail chain that ends a piece
    std::vector<std::int32_t> m_terminal; // the piece that ends at the node, or -1
    std::vector<std::uint8_t> m_found;    // per distinct piece
    std::size_t m_unfound = 0;
    std::uint32_t m_state = 0;
};

} // namespace velloc
