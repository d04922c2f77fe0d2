// The blanks of a line of text, as headings and titles are judged: the ASCII space, the tab and
// the ideographic space U+3000.
#pragma once

#include <string_view>

namespace velloc
{

constexpr bool IsBlankUnit(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\u3000';
}

// `text` without the blanks at its start and its end.
constexpr std::u16string_view TrimBlanks(std::u16string_view text)
{
    while (!text.empty() && IsBlankUnit(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlankUnit(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace velloc
