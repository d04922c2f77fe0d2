// UTF-8 behind the decoder interface. Only the shortest form of a scalar value is a character:
// overlong forms, encoded surrogates, values above U+10FFFF and cut sequences are escaped byte
// by byte, so that every character has one byte form and the byte prefilter stays sound.
#include "engine/text/byte_escape.h"
#include "engine/text/decoder.h"
#include "engine/text/utf8_validation.h"

namespace velloc
{
namespace
{

// The length of the sequence a lead byte announces, 0 for a byte that leads none.
std::size_t AnnouncedLength(unsigned char byte)
{
    if (byte < 0x80)
    {
        return 1;
    }
    if (byte >= 0xC2 && byte <= 0xDF)
    {
        return 2;
    }
    if (byte >= 0xE0 && byte <= 0xEF)
    {
        return 3;
    }
    if (byte >= 0xF0 && byte <= 0xF4)
    {
        return 4;
    }
    return 0;
}

// The valid second bytes after a lead byte (the Unicode table of well-formed sequences).
bool SecondByteFits(unsigned char lead, unsigned char second)
{
    switch (lead)
    {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return second >= 0x80 && second <= 0xBF;
    }
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence at p (size bytes left), 0 when there is none.
std::size_t WellFormedLength(const unsigned char* p, std::size_t size)
{
    const std::size_t length = AnnouncedLength(p[0]);
    if (length <= 1 || length > size || !SecondByteFits(p[0], p[1]))
    {
        return length == 1 ? 1 : 0;
    }
    for (std::size_t i = 2; i < length; ++i)
    {
        if (!IsContinuation(p[i]))
        {
            return 0;
        }
    }
    return length;
}

class Utf8 final : public Decoder
{
public:
    std::size_t MaxCharBytes() const override { return 3; } // four bytes make two units
    std::string_view LineFeed() const override { return "\n"; }
    bool HasSingleByteForms() const override { return true; }

    std::size_t Decode(const unsigned char* bytes, std::size_t size, char16_t* out,
                       DecodeReport* report) const override
    {
        std::size_t units = 0;
        std::size_t i = 0;
        while (i < size)
        {
            const unsigned char b0 = bytes[i];
            if (b0 < 0x80)
            {
                out[units++] = b0;
                ++i;
                continue;
            }
            const std::size_t length = WellFormedLength(bytes + i, size - i);
            const unsigned char* p = bytes + i;
            switch (length)
            {
            case 2:
                out[units++] = static_cast<char16_t>(((b0 & 0x1F) << 6) | (p[1] & 0x3F));
                break;
            case 3:
                out[units++] = static_cast<char16_t>(((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) |
                                                     (p[2] & 0x3F));
                break;
            case 4:
            {
                const char32_t c = ((char32_t{b0} & 0x07) << 18) | ((char32_t{p[1]} & 0x3F) << 12) |
                                   ((char32_t{p[2]} & 0x3F) << 6) | (char32_t{p[3]} & 0x3F);
                out[units++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                out[units++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                break;
            }
            default:
                out[units++] = ByteEscape(b0);
                if (report != nullptr)
                {
                    report->Note(i);
                }
                ++i;
                continue;
            }
            i += length;
        }
        return units;
    }

    void Check(const unsigned char* bytes, std::size_t size, DecodeReport& report) const override
    {
        if (!IsWellFormedUtf8(bytes, size)) // then, and only then, find the bad bytes
        {
            Decoder::Check(bytes, size, report);
        }
    }

    std::size_t OpenTail(const unsigned char* bytes, std::size_t size) const override
    {
        // A lead byte among the last three whose sequence the end cuts short. A lead byte is
        // never inside another sequence, so the forward reading starts afresh there.
        for (std::size_t back = 1; back <= 3 && back <= size; ++back)
        {
            const unsigned char byte = bytes[size - back];
            if (IsContinuation(byte))
            {
                continue;
            }
            const std::size_t length = AnnouncedLength(byte);
            return length > back ? back : 0;
        }
        return 0;
    }

    bool Encode(std::u16string_view text, std::string& bytes) const override
    {
        // Written through a pointer into room for the longest form (three bytes a unit; a
        // pair of units makes four), then cut to what was written.
        const std::size_t start = bytes.size();
        bytes.resize(start + 3 * text.size());
        auto* out = reinterpret_cast<unsigned char*>(&bytes[start]);
        bool whole = true;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            char32_t c = text[i];
            if (c < 0x80)
            {
                *out++ = static_cast<unsigned char>(c);
                continue;
            }
            if (IsByteEscape(text[i]))
            {
                *out++ = EscapedByte(text[i]);
                continue;
            }
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t{text[++i]} - 0xDC00);
            }
            else if (c >= 0xD800 && c <= 0xDFFF)
            {
                whole = false;
                break;
            }
            if (c < 0x800)
            {
                *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            }
            else if (c < 0x10000)
            {
                *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            }
            else
            {
                *out++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            }
        }
        bytes.resize(
            static_cast<std::size_t>(out - reinterpret_cast<unsigned char*>(bytes.data())));
        return whole;
    }
};

} // namespace

const Decoder& Utf8Decoder()
{
    static const Utf8 decoder;
    return decoder;
}

} // namespace velloc
