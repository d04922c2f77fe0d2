// Filling the placeholders of a text: "%1", "%2" and "%3".
#pragma once

#include <string>
#include <string_view>

namespace velloc
{

// Replaces %1, %2 and %3 in `pattern` by the arguments given (missing ones stay as written).
std::u16string FormatText(std::u16string_view pattern, std::u16string_view arg1 = {},
                          std::u16string_view arg2 = {}, std::u16string_view arg3 = {});

} // namespace velloc
