// Reading the heading length limit from the text the user typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velloc
{

// Reads at most the first 63 units of `text` in the manner of "%d": leading white space skipped,
// an optional sign, then digits up to the first other character ("15abc" gives 15). No digit at
// all gives nothing. A number outside the signed 32-bit range is clamped to its nearest end.
std::optional<std::int32_t> ParseHeadingLimit(std::u16string_view text);

} // namespace velloc
