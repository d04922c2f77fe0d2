// UTF-8 <-> UTF-16 for paths and arguments. A byte that is not part of valid UTF-8 becomes the
// lone surrogate U+DC80 + (byte - 0x80) and turns back into the same byte, so any file name of
// the system survives the round trip.
#pragma once

#include <string>
#include <string_view>

namespace velloc
{

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// The same into `out`, which keeps its memory from one call to the next.
void Utf16ToUtf8(std::u16string_view utf16, std::string& out);
// The same appended to `out`, which grows as a string does (reserve for many appends).
void AppendUtf16AsUtf8(std::u16string_view utf16, std::string& out);

} // namespace velloc
