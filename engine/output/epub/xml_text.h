// Decoded novel text as XML character data in UTF-8: what XML escapes is escaped, what it
// forbids is left out or replaced, and counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloc::epub
{

// Appends `text` to `out`: & < > " as entities; U+0000-U+001F but tab, U+007F-U+009F, U+FFFE,
// U+FFFF left out; a unit that is no character (an escaped byte, a lone surrogate) as U+FFFD.
// Returns how many units were left out or replaced (a surrogate pair counts once).
std::int64_t AppendXmlText(std::u16string_view text, std::string& out);

// The same written at `out`, which has room for 6 bytes a unit; returns where it ends, and adds
// to `replaced` what was left out or replaced.
char* PutXmlText(std::u16string_view text, char* out, std::int64_t& replaced);

} // namespace velloc::epub
