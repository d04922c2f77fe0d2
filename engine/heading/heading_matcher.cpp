// The all-pieces-at-once matcher (Aho-Corasick over the distinct pieces).
#include "engine/heading/heading_matcher.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace velloc
{

// Pieces are deduplicated first, so each distinct piece has one index into m_found and m_terminal.
StreamingHeadingMatcher::StreamingHeadingMatcher(const HeadingPattern& pattern)
{
    std::vector<std::u16string_view> distinct(pattern.pieces.begin(), pattern.pieces.end());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    // The trie, first with an edge list per node.
    std::vector<std::vector<std::pair<char16_t, std::uint32_t>>> edges(1);
    // m_terminal holds, for each node, the index of the piece ending there, or -1 when none does.
    // Node 0 is the root.
    m_terminal.assign(1, -1);
    for (std::size_t index = 0; index < distinct.size(); ++index)
    {
        std::uint32_t node = 0;
        for (const char16_t unit : distinct[index])
        {
            auto& list = edges[node];
            auto it = std::find_if(list.begin(), list.end(),
                                   [unit](const auto& edge) { return edge.first == unit; });
            if (it != list.end())
            {
                node = it->second;
                continue;
            }
            const auto next = static_cast<std::uint32_t>(edges.size());
            list.emplace_back(unit, next);
            edges.emplace_back();
            m_terminal.push_back(-1);
            node = next;
        }
        m_terminal[node] = static_cast<std::int32_t>(index);
    }
    // The edge lists are flattened: node n's edges run from m_firstEdge[n] to m_firstEdge[n+1].
    // They are sorted by label so that Child can binary search, and a final sentinel entry closes
    // the last node.
    const std::size_t nodes = edges.size();
    m_firstEdge.reserve(nodes + 1);
    for (auto& list : edges)
    {
        std::sort(list.begin(), list.end());
        m_firstEdge.push_back(static_cast<std::uint32_t>(m_edgeLabel.size()));
        for (const auto& [label, target] : list)
        {
            m_edgeLabel.push_back(label);
            m_edgeTarget.push_back(target);
        }
    }
    m_firstEdge.push_back(static_cast<std::uint32_t>(m_edgeLabel.size()));
    edges.clear();
    edges.shrink_to_fit();

    // Fail and dictionary links, breadth first.
    m_fail.assign(nodes, 0);
    m_dict.assign(nodes, 0);
    std::deque<std::uint32_t> queue{0};
    while (!queue.empty())
    {
        const std::uint32_t node = queue.front();
        queue.pop_front();
        for (std::uint32_t e = m_firstEdge[node]; e < m_firstEdge[node + 1]; ++e)
        {
            const char16_t label = m_edgeLabel[e];
            const std::uint32_t child = m_edgeTarget[e];
            // The root's children fail to the root. For any other node, the parent's fail links
            // are followed until some node has a child on the same label.
            std::uint32_t fail = 0;
            if (node != 0)
            {
                std::uint32_t f = m_fail[node];
                while (f != 0 && Child(f, label) == 0)
                {
                    f = m_fail[f];
                }
                fail = Child(f, label);
            }
            m_fail[child] = fail;
            // m_dict links to the nearest fail-chain node that ends a piece, with 0 standing for
            // none. The breadth-first order guarantees the fail node's own link is already set.
            m_dict[child] = m_terminal[fail] >= 0 ? fail : m_dict[fail];
            queue.push_back(child);
        }
    }
    m_found.assign(distinct.size(), 0);
    Reset();
}

std::uint32_t StreamingHeadingMatcher::Child(std::uint32_t node, char16_t unit) const
{
    const auto first = m_edgeLabel.begin() + m_firstEdge[node];
    const auto last = m_edgeLabel.begin() + m_firstEdge[node + 1];
    // A missing edge returns 0. The root is never anyone's child, so 0 also serves as "no edge".
    const auto it = std::lower_bound(first, last, unit);
    if (it == last || *it != unit)
    {
        return 0;
    }
    return m_edgeTarget[static_cast<std::size_t>(it - m_edgeLabel.begin())];
}

void StreamingHeadingMatcher::Reset()
{
    std::fill(m_found.begin(), m_found.end(), 0);
    // m_unfound counts the distinct pieces not yet seen in the current line.
    m_unfound = m_found.size();
    m_state = 0;
}

void StreamingHeadingMatcher::Feed(std::u16string_view units)
{
    for (const char16_t unit : units)
    {
        // Once every piece has been found, the remaining units are not examined and the state
        // stops advancing.
        if (m_unfound == 0)
        {
            return;
        }
        std::uint32_t next = Child(m_state, unit);
        // On a mismatch, fail links are followed toward the root until some state has an edge for
        // this unit.
        while (next == 0 && m_state != 0)
        {
            m_state = m_fail[m_state];
            next = Child(m_state, unit);
        }
        m_state = next;
        // Every piece that ends here; a piece already found had its whole chain marked then.
        for (std::uint32_t node = m_terminal[m_state] >= 0 ? m_state : m_dict[m_state]; node != 0;
             node = m_dict[node])
        {
            std::uint8_t& found = m_found[static_cast<std::size_t>(m_terminal[node])];
            // A piece already found had its whole dictionary chain marked at that time, so the
            // walk can stop at the first found piece.
            if (found != 0)
            {
                break;
            }
            found = 1;
            --m_unfound;
        }
    }
}

} // namespace velloc
