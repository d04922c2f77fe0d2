// Cutting the keyword text into pieces and testing a line against them.
#include "engine/heading_pattern.h"

namespace velloc
{

// Splits at single spaces, and runs of spaces add no empty pieces: u" 第  章 " gives the pieces "第"
// and "章". A keyword text with no space at all, even a non-empty one such as u"第章", gives no
// pieces, and IsHeadingLine then accepts every line.
HeadingPattern ParseHeadingPattern(std::u16string_view keywordText)
{
    HeadingPattern pattern;
    if (keywordText.find(u' ') == std::u16string_view::npos)
    {
        return pattern;
    }
    std::size_t start = 0;
    while (start < keywordText.size())
    {
        std::size_t end = keywordText.find(u' ', start);
        if (end == std::u16string_view::npos)
        {
            end = keywordText.size();
        }
        if (end > start)
        {
            pattern.pieces.emplace_back(keywordText.substr(start, end - start));
        }
        // When no space is left, end is the size, so start passes the size and the loop stops.
        start = end + 1;
    }
    return pattern;
}

// Each piece must occur somewhere in the line, in any order, and pieces may overlap. A piece
// listed twice is met by one occurrence.
bool IsHeadingLine(const HeadingPattern& pattern, std::u16string_view line)
{
    for (const std::u16string& piece : pattern.pieces)
    {
        if (line.find(piece) == std::u16string_view::npos)
        {
            return false;
        }
    }
    return true;
}

} // namespace velloc

#include "engine/heading_matcher.h"

namespace velloc
{

// Each piece's text is a view into the pattern's own strings, so the pattern must outlive the
// matcher. failure[i] is the length of the longest proper prefix of text[0..i] that is also its
// suffix: for "abab" it is 0, 0, 1, 2.
StreamingHeadingMatcher::StreamingHeadingMatcher(const HeadingPattern& pattern)
{
    m_pieces.reserve(pattern.pieces.size());
    for (const std::u16string& text : pattern.pieces)
    {
        Piece piece;
        piece.text = text;
        piece.failure.assign(text.size(), 0);
        std::uint32_t k = 0;
        for (std::size_t i = 1; i < text.size(); ++i)
        {
            while (k > 0 && text[i] != text[k])
            {
                k = piece.failure[k - 1];
            }
            if (text[i] == text[k])
            {
                ++k;
            }
            piece.failure[i] = k;
        }
        m_pieces.push_back(std::move(piece));
    }
    Reset();
}

void StreamingHeadingMatcher::Reset()
{
    for (Piece& piece : m_pieces)
    {
        piece.matched = 0;
        piece.found = false;
    }
    m_unfound = m_pieces.size();
}

void StreamingHeadingMatcher::Feed(std::u16string_view units)
{
    for (Piece& piece : m_pieces)
    {
        if (piece.found)
        {
            continue;
        }
        // Resuming from the saved match length finds a piece split across chunks. With "第章", a
        // chunk ending in "第" leaves matched at 1, and a next chunk starting with "章" completes
        // it.
        std::size_t k = piece.matched;
        for (const char16_t unit : units)
        {
            while (k > 0 && unit != piece.text[k])
            {
                k = piece.failure[k - 1];
            }
            if (unit == piece.text[k])
            {
                ++k;
            }
            if (k == piece.text.size())
            {
                piece.found = true;
                // This runs once per piece, because found pieces are skipped on later feeds.
                --m_unfound;
                break;
            }
        }
        piece.matched = k;
    }
}

} // namespace velloc
