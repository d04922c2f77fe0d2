// Decoded novel text as XML character data in UTF-8: what XML escapes is escaped, what it
// forbids is left out or replaced, and counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloc::epub
{

// An ASCII character as XML text: itself, an entity (& < > "), or nothing (a control character
// but tab, counted in `replaced`). Writes at most 6 bytes at `out`; returns where it ends.
inline char* PutXmlAscii(unsigned char c, char* out, std::int64_t& replaced)
{
    const auto put = [&out](const char* text)
    {
        while (*text != '\0')
        {
            *out++ = *text++;
        }
        return out;
    };
    if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"' && c != 0x7F)
    {
        *out++ = static_cast<char>(c);
        return out;
    }
    switch (c)
    {
    case '&':
        return put("&amp;");
    case '<':
        return put("&lt;");
    case '>':
        return put("&gt;");
    case '"':
        return put("&quot;");
    case '\t':
        *out++ = '\t';
        return out;
    default:
        ++replaced;
        return out;
    }
}

// Appends `text` to `out`: & < > " as entities; U+0000-U+001F but tab, U+007F-U+009F, U+FFFE,
// U+FFFF left out; a unit that is no character (an escaped byte, a lone surrogate) as U+FFFD.
// Returns how many units were left out or replaced (a surrogate pair counts once).
std::int64_t AppendXmlText(std::u16string_view text, std::string& out);

// The same written at `out`, which has room for 6 bytes a unit; returns where it ends, and adds
// to `replaced` what was left out or replaced.
char* PutXmlText(std::u16string_view text, char* out, std::int64_t& replaced);

} // namespace velloc::epub
