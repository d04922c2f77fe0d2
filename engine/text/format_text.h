// Filling the placeholders of a text ("%1", "%2" and "%3"), and the numbers put into them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloc
{

// Replaces %1, %2 and %3 in `pattern` by the arguments given (missing ones stay as written).
std::u16string FormatText(std::u16string_view pattern, std::u16string_view arg1 = {},
                          std::u16string_view arg2 = {}, std::u16string_view arg3 = {});

// `value` in decimal digits.
std::u16string Decimal(std::int64_t value);

// `value` in decimal digits, in groups of three: 3,012.
std::u16string GroupedDecimal(std::int64_t value);

} // namespace velloc
