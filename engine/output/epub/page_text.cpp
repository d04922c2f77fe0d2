// XHTML paragraphs from the novel's bytes.
#include "engine/output/epub/page_text.h"

#include "engine/output/epub/xml_text.h"
#include "engine/text/pair_forms.h"

#include <algorithm>
#include <cstring>

namespace velloc::epub
{
namespace
{

constexpr char16_t kMark = u'\uFEFF';
constexpr unsigned char kEndMark = 0x1A;

// What XML keeps of a character as it is: the pairs whose UTF-8 is written straight.
bool KeptAsItIs(char16_t unit)
{
    return unit >= 0xA0 && unit != kMark && unit != 0xFFFE && unit != 0xFFFF;
}

char* Put(const char* text, std::size_t size, char* out)
{
    std::memcpy(out, text, size);
    return out + size;
}

char* Open(bool heading, char* out)
{
    return heading ? Put("<h1>", 4, out) : Put("<p>", 3, out);
}

char* Close(bool& heading, char* out)
{
    out = heading ? Put("</h1>\n", 6, out) : Put("</p>\n", 5, out);
    heading = false;
    return out;
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// A decoded line, as EpubSink::EndLine writes it: every byte order mark out, then the line's
// end (CR, the end mark) off; nothing when no unit is left.
char* UnitsLine(char16_t* units, std::size_t size, bool& heading, char* out, std::int64_t& replaced)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        if (units[i] != kMark)
        {
            units[kept++] = units[i];
        }
    }
    while (kept > 0 && (units[kept - 1] == u'\r' || units[kept - 1] == kEndMark))
    {
        --kept;
    }
    if (kept == 0)
    {
        return out;
    }
    out = Open(heading, out);
    out = PutXmlText(std::u16string_view(units, kept), out, replaced);
    return Close(heading, out);
}

} // namespace

PageText::PageText(const Decoder& decoder) : m_decoder(decoder)
{
    if (&decoder == &Utf8Decoder())
    {
        m_kind = Kind::Utf8;
        return;
    }
    m_forms = PairForms(decoder, Utf8Decoder(), &KeptAsItIs);
    if (m_forms)
    {
        m_kind = Kind::Pairs;
    }
}

char* PageText::Write(const unsigned char* bytes, std::size_t size, bool heading, char* out,
                      std::u16string& units, std::int64_t& replaced) const
{
    if (m_kind == Kind::Units)
    {
        return Decoded(bytes, size, heading, out, units, replaced);
    }
    // Of these codes a line feed byte is always a character of its own: the lines are found
    // in the bytes.
    const unsigned char* p = bytes;
    const unsigned char* const end = bytes + size;
    while (p < end)
    {
        const auto* lf = static_cast<const unsigned char*>(
            std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const unsigned char* const stop = lf != nullptr ? lf : end;
        out = Direct(p, static_cast<std::size_t>(stop - p), heading, out, units, replaced);
        p = lf != nullptr ? lf + 1 : end;
    }
    return out;
}

char* PageText::Direct(const unsigned char* bytes, std::size_t size, bool& heading, char* out,
                       std::u16string& units, std::int64_t& replaced) const
{
    // The line's end off first: CR and end marks, and in UTF-8 the marks among them (EF, a
    // lead byte, is never inside another sequence: EF BB BF there is U+FEFF).
    const unsigned char* end = bytes + size;
    for (;;)
    {
        if (end > bytes && (end[-1] == '\r' || end[-1] == kEndMark))
        {
            --end;
        }
        else if (m_kind == Kind::Utf8 && end - bytes >= 3 && end[-3] == 0xEF && end[-2] == 0xBB &&
                 end[-1] == 0xBF)
        {
            end -= 3;
        }
        else
        {
            break;
        }
    }
    if (end == bytes)
    {
        return out;
    }
    char* const start = out;
    std::int64_t left = 0;
    out = Open(heading, out);
    const unsigned char* p = bytes;
    if (m_kind == Kind::Pairs)
    {
        const std::uint32_t* const forms = m_forms.get();
        while (p < end)
        {
            const unsigned char byte = *p;
            if (byte < 0x80)
            {
                out = PutXmlAscii(byte, out, left);
                ++p;
                continue;
            }
            if (end - p >= 2)
            {
                const std::uint32_t form = PairForm(forms, p);
                if (form != 0)
                {
                    out = PutPairForm(form, out);
                    p += 2;
                    continue;
                }
            }
            return Decoded(bytes, size, heading, start, units, replaced);
        }
    }
    else
    {
        while (p < end)
        {
            const unsigned char byte = *p;
            if (byte < 0x80)
            {
                out = PutXmlAscii(byte, out, left);
                ++p;
                continue;
            }
            const auto rest = static_cast<std::size_t>(end - p);
            if (byte >= 0xE0 && byte <= 0xEF)
            {
                if (rest >= 3 && IsContinuation(p[1]) && IsContinuation(p[2]))
                {
                    const unsigned c = (byte & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
                    if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF) && c < 0xFFFE)
                    {
                        if (c != kMark) // left out, uncounted, as the decoded line leaves it
                        {
                            out = Put(reinterpret_cast<const char*>(p), 3, out);
                        }
                        p += 3;
                        continue;
                    }
                }
            }
            else if (byte >= 0xC2 && byte <= 0xDF)
            {
                // U+0080..U+009F are control characters: the general way counts them.
                if (rest >= 2 && IsContinuation(p[1]) && (byte != 0xC2 || p[1] >= 0xA0))
                {
                    out = Put(reinterpret_cast<const char*>(p), 2, out);
                    p += 2;
                    continue;
                }
            }
            else if (byte >= 0xF0 && byte <= 0xF4)
            {
                if (rest >= 4 && IsContinuation(p[1]) && IsContinuation(p[2]) &&
                    IsContinuation(p[3]) && (byte != 0xF0 || p[1] >= 0x90) &&
                    (byte != 0xF4 || p[1] <= 0x8F))
                {
                    out = Put(reinterpret_cast<const char*>(p), 4, out);
                    p += 4;
                    continue;
                }
            }
            return Decoded(bytes, size, heading, start, units, replaced);
        }
    }
    replaced += left;
    return Close(heading, out);
}

char* PageText::Decoded(const unsigned char* bytes, std::size_t size, bool& heading, char* out,
                        std::u16string& units, std::int64_t& replaced) const
{
    if (units.size() < size) // grows only: no line pays for clearing the room
    {
        units.resize(std::max(size, 2 * units.size()));
    }
    const std::size_t count = m_decoder.Decode(bytes, size, units.data());
    char16_t* const text = units.data();
    std::size_t from = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (text[i] == u'\n')
        {
            out = UnitsLine(text + from, i - from, heading, out, replaced);
            from = i + 1;
        }
    }
    if (from < count)
    {
        out = UnitsLine(text + from, count - from, heading, out, replaced);
    }
    return out;
}

} // namespace velloc::epub
