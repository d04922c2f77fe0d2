// UTF-8 <-> UTF-16 with lone surrogates standing for the bytes of invalid UTF-8.
#include "engine/text/utf8.h"

#include "engine/text/byte_escape.h"
#include "engine/text/decoder.h"

namespace velloc
{
namespace
{

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out += static_cast<char>(cp);
    }
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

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
    for (std::size_t i = 0; i < utf16.size(); ++i)
    {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF)
        {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        }
        else if (unit >= 0xDC80 && IsByteEscape(unit)) // the escapes of this file's decoding
        {
            out += static_cast<char>(EscapedByte(unit));
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            AppendUtf8(out, 0xFFFD); // a lone surrogate that stands for no byte
        }
        else
        {
            AppendUtf8(out, unit);
        }
    }
}

} // namespace velloc
