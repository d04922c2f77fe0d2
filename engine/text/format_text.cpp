// Filling the placeholders of a text.
#include "engine/text/format_text.h"

namespace velloc
{

std::u16string FormatText(std::u16string_view pattern, std::u16string_view arg1,
                          std::u16string_view arg2, std::u16string_view arg3)
{
    std::u16string out;
    out.reserve(pattern.size() + arg1.size() + arg2.size() + arg3.size());
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        // Only %1 to %3 are placeholders: a % at the end or before any other character is copied,
        // so "%12" gives arg1 then "2".
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'3')
        {
            const char16_t which = pattern[i + 1];
            out += which == u'1' ? arg1 : which == u'2' ? arg2 : arg3;
            // Skips the digit, so substituted text is never scanned again for placeholders.
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

std::u16string Decimal(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    // Digits and the minus sign are ASCII, so widening each char gives the same UTF-16 text.
    return std::u16string(digits.begin(), digits.end());
}

std::u16string GroupedDecimal(std::int64_t value)
{
    const std::u16string digits = Decimal(value);
    const std::size_t sign = !digits.empty() && digits[0] == u'-' ? 1 : 0;
    std::u16string out = digits.substr(0, sign);
    for (std::size_t i = sign; i < digits.size(); ++i)
    {
        // A comma precedes each digit, bar the first, with a multiple of three digits left
        // including it: -3012 gives -3,012.
        if (i > sign && (digits.size() - i) % 3 == 0)
        {
            out += u',';
        }
        out += digits[i];
    }
    return out;
}

} // namespace velloc
