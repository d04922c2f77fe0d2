// XML character data from UTF-16.
#include "engine/output/epub/xml_text.h"

namespace velloc::epub
{
namespace
{

void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

std::int64_t AppendXmlText(std::u16string_view text, std::string& out)
{
    std::int64_t replaced = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t u = text[i];
        if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1]))
        {
            const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                               (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            AppendUtf8(c, out);
            ++i;
            continue;
        }
        if (IsHigh(u) || IsLow(u))
        {
            AppendUtf8(0xFFFD, out);
            ++replaced;
            continue;
        }
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F) || u == 0xFFFE || u == 0xFFFF)
        {
            ++replaced;
            continue;
        }
        switch (u)
        {
        case u'&':
            out += "&amp;";
            break;
        case u'<':
            out += "&lt;";
            break;
        case u'>':
            out += "&gt;";
            break;
        case u'"':
            out += "&quot;";
            break;
        default:
            AppendUtf8(u, out);
        }
    }
    return replaced;
}

} // namespace velloc::epub
