// UTF-8 <-> UTF-16 with lone surrogates standing for the bytes of invalid UTF-8.
#include "engine/text/utf8.h"

#include "engine/text/byte_escape.h"
#include "engine/text/decoder.h"

namespace velloc
{

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    // The novel's own UTF-8 decoder: its escapes are this file's.
    std::u16string out(utf8.size(), u'\0');
    out.resize(Utf8Decoder().Decode(reinterpret_cast<const unsigned char*>(utf8.data()),
                                    utf8.size(), out.data()));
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
