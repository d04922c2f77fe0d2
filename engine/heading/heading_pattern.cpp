// Cutting the keyword text into pieces and testing a line against them.
#include "engine/heading/heading_pattern.h"

namespace velloc
{

HeadingPattern ParseHeadingPattern(std::u16string_view keywordText)
{
    HeadingPattern pattern;
    // Without any space the pattern stays empty, so IsHeadingLine then accepts every line.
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
        // Leading, trailing or doubled spaces leave empty spans, which are dropped: u" a  b "
        // gives "a" and "b".
        if (end > start)
        {
            pattern.pieces.emplace_back(keywordText.substr(start, end - start));
        }
        start = end + 1;
    }
    return pattern;
}

bool IsHeadingLine(const HeadingPattern& pattern, std::u16string_view line)
{
    for (const std::u16string& piece : pattern.pieces)
    {
        // Each piece is searched from the line's start on its own, so two pieces may share units.
        if (line.find(piece) == std::u16string_view::npos)
        {
            return false;
        }
    }
    return true;
}

} // namespace velloc
