// UTF-8 <-> UTF-16 with lone surrogates standing for the bytes of invalid UTF-8.
#include "engine/text/utf8.h"

#include "engine/text/byte_escape.h"

namespace velloc
{
namespace
{

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at `p` (end at `end`), or 0 when it is not valid:
// overlong forms, surrogates and code points above U+10FFFF are invalid.
std::size_t ValidSequenceLength(const unsigned char* p, const unsigned char* end, char32_t& cp)
{
    const unsigned char b0 = p[0];
    const std::size_t avail = static_cast<std::size_t>(end - p);
    if (b0 < 0x80)
    {
        cp = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF)
    {
        length = 2;
        cp = b0 & 0x1Fu;
        min = 0x80;
    }
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        length = 3;
        cp = b0 & 0x0Fu;
        min = 0x800;
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        length = 4;
        cp = b0 & 0x07u;
        min = 0x10000;
    }
    else
    {
        return 0;
    }
    if (avail < length)
    {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        if (!IsContinuation(p[i]))
        {
            return 0;
        }
        cp = (cp << 6) | (p[i] & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    {
        return 0;
    }
    return length;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end)
    {
        char32_t cp = 0;
        const std::size_t length = ValidSequenceLength(p, end, cp);
        if (length == 0)
        {
            out += ByteEscape(*p); // a stray byte keeps its value
            ++p;
            continue;
        }
        p += length;
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
        {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    Utf16ToUtf8(utf16, out);
    return out;
}

void Utf16ToUtf8(std::u16string_view utf16, std::string& out)
{
    out.clear();
    out.reserve(utf16.size() * 3);
    AppendUtf16AsUtf8(utf16, out);
}

void AppendUtf16AsUtf8(std::u16string_view utf16, std::string& out)
{
    // At most three bytes a unit (a pair takes four for its two): written in place, then cut.
    const std::size_t start = out.size();
    out.resize(start + 3 * utf16.size());
    char* p = out.data() + start;
    const auto put = [&p](char32_t cp)
    {
        if (cp < 0x80)
        {
            *p++ = static_cast<char>(cp);
        }
        else if (cp < 0x800)
        {
            *p++ = static_cast<char>(0xC0 | (cp >> 6));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            *p++ = static_cast<char>(0xE0 | (cp >> 12));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
        else
        {
            *p++ = static_cast<char>(0xF0 | (cp >> 18));
            *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (std::size_t i = 0; i < utf16.size(); ++i)
    {
        const char16_t unit = utf16[i];
        if (unit < 0xD800 || unit > 0xDFFF) // nearly every unit
        {
            put(unit);
        }
        else if (unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                 utf16[i + 1] <= 0xDFFF)
        {
            put(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00));
            ++i;
        }
        else if (unit >= 0xDC80 && IsByteEscape(unit)) // the escapes of this file's decoding
        {
            *p++ = static_cast<char>(EscapedByte(unit));
        }
        else
        {
            put(0xFFFD); // a lone surrogate that stands for no byte
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

} // namespace velloc
