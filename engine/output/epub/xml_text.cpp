// XML character data from UTF-16.
#include "engine/output/epub/xml_text.h"

#include <algorithm>

namespace velloc::epub
{
namespace
{

char* PutUtf8(char32_t c, char* out)
{
    if (c < 0x80)
    {
        *out++ = static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool IsHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Writes text[i] (and text[i + 1] with it when the two are a surrogate pair); returns the index
// after what it wrote.
inline std::size_t PutUnit(std::u16string_view text, std::size_t i, char*& p,
                           std::int64_t& replaced)
{
    const char16_t u = text[i];
    if (u >= 0x800 && u < 0xD800)
    {
        // Most of a Chinese novel: three bytes, nothing to escape or leave out.
        p[0] = static_cast<char>(0xE0 | (u >> 12));
        p[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        p[2] = static_cast<char>(0x80 | (u & 0x3F));
        p += 3;
        return i + 1;
    }
    if (u < 0x80)
    {
        p = PutXmlAscii(static_cast<unsigned char>(u), p, replaced);
        return i + 1;
    }
    if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1]))
    {
        p = PutUtf8(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                        (static_cast<char32_t>(text[i + 1]) - 0xDC00),
                    p);
        return i + 2;
    }
    if (IsHigh(u) || IsLow(u))
    {
        p = PutUtf8(0xFFFD, p);
        ++replaced;
        return i + 1;
    }
    if (u <= 0x9F || u == 0xFFFE || u == 0xFFFF)
    {
        ++replaced;
        return i + 1;
    }
    p = PutUtf8(u, p);
    return i + 1;
}

} // namespace

std::int64_t AppendXmlText(std::u16string_view text, std::string& out)
{
    // Written through a buffer on the stack, a chunk at a time: a unit takes at most 6 bytes
    // ("&quot;"), a pair of units 4.
    constexpr std::size_t kChunk = 1024;
    char buffer[kChunk * 6 + 8];
    std::int64_t replaced = 0;
    std::size_t i = 0;
    while (i < text.size())
    {
        char* p = buffer;
        const std::size_t end = std::min(text.size(), i + kChunk);
        while (i < end)
        {
            i = PutUnit(text, i, p, replaced);
        }
        out.append(buffer, static_cast<std::size_t>(p - buffer));
    }
    return replaced;
}

char* PutXmlText(std::u16string_view text, char* out, std::int64_t& replaced)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        i = PutUnit(text, i, out, replaced);
    }
    return out;
}

} // namespace velloc::epub
