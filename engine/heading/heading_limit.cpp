// The "%d"-style reading of the limit text.
#include "engine/heading/heading_limit.h"

#include <limits>

namespace velloc
{

std::optional<std::int32_t> ParseHeadingLimit(std::u16string_view text)
{
    constexpr std::size_t kCharactersRead = 63;
    text = text.substr(0, kCharactersRead);
    std::size_t i = 0;
    // The white space of "%d" in the C locale.
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
    {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
    {
        negative = text[i] == u'-';
        ++i;
    }
    const std::size_t firstDigit = i;
    // Accumulated as a magnitude that saturates just past the 32-bit range.
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
    {
        magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude > kCap)
        {
            magnitude = kCap;
        }
        ++i;
    }
    if (i == firstDigit)
    {
        return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value); // -2^31 at the least, in range
}

} // namespace velloc
