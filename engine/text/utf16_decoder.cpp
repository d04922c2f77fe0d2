// UTF-16 in either byte order behind the decoder interface. A lone surrogate (a high one
// without a low one after it, a low one without a high one before it) and an odd last byte
// are no characters: their bytes are escaped one by one, so that no escape unit can be read
// as text and the bytes survive.
#include "engine/text/byte_escape.h"
#include "engine/text/byte_words.h"
#include "engine/text/decoder.h"

#include <algorithm>
#include <cstdint>

namespace velloc
{
namespace
{

bool IsHigh(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

template <bool BigEndian> class Utf16 final : public Decoder
{
public:
    std::size_t MaxCharBytes() const override { return 2; }
    std::string_view LineFeed() const override
    {
        return BigEndian ? std::string_view("\0\n", 2) : std::string_view("\n\0", 2);
    }
    bool HasSingleByteForms() const override { return true; }

    static char16_t UnitAt(const unsigned char* p)
    {
        return BigEndian ? static_cast<char16_t>((p[0] << 8) | p[1])
                         : static_cast<char16_t>((p[1] << 8) | p[0]);
    }

    void Check(const unsigned char* bytes, std::size_t size, DecodeReport& report) const override
    {
        // Four units at a time while none is a surrogate half (0xD800..0xDFFF: its high byte
        // is 0xD8..0xDF); the words that hold one are read unit by unit, cut where they leave
        // a pair open.
        constexpr std::uint64_t kHighBytes =
            BigEndian ? 0x00FF00FF00FF00FFULL : 0xFF00FF00FF00FF00ULL;
        constexpr std::uint64_t kSurrogate =
            BigEndian ? 0x00D800D800D800D8ULL : 0xD800D800D800D800ULL;
        constexpr std::uint64_t kMask = BigEndian ? 0x00F800F800F800F8ULL : 0xF800F800F800F800ULL;
        static_assert((kMask & ~kHighBytes) == 0);
        std::size_t i = 0;
        while (i < size)
        {
            if (i + 8 <= size)
            {
                const std::uint64_t x =
                    (WordAt(bytes + i) & kMask) ^ kSurrogate; // a zero unit: a surrogate
                const std::uint64_t zeroUnit =
                    (x - 0x0001000100010001ULL) & ~x & 0x8000800080008000ULL;
                if (zeroUnit == 0)
                {
                    i += 8;
                    continue;
                }
            }
            std::size_t piece = std::min<std::size_t>(64, size - i);
            if (i + piece < size)
            {
                piece -= OpenTail(bytes + i, piece);
            }
            DecodeReport part;
            Decoder::Check(bytes + i, piece, part);
            report.Add(part, i);
            i += piece;
        }
    }

    std::size_t Decode(const unsigned char* bytes, std::size_t size, char16_t* out,
                       DecodeReport* report) const override
    {
        std::size_t units = 0;
        std::size_t i = 0;
        while (i + 1 < size)
        {
            const char16_t unit = UnitAt(bytes + i);
            if (!IsHigh(unit) && !IsLow(unit))
            {
                out[units++] = unit;
                i += 2;
                continue;
            }
            if (IsHigh(unit) && i + 3 < size && IsLow(UnitAt(bytes + i + 2)))
            {
                out[units++] = unit;
                out[units++] = UnitAt(bytes + i + 2);
                i += 4;
                continue;
            }
            for (int k = 0; k < 2; ++k, ++i)
            {
                out[units++] = ByteEscape(bytes[i]);
                if (report != nullptr)
                {
                    report->Note(i);
                }
            }
        }
        if (i < size)
        {
            out[units++] = ByteEscape(bytes[i]);
            if (report != nullptr)
            {
                report->Note(i);
            }
        }
        return units;
    }

    std::size_t OpenTail(const unsigned char* bytes, std::size_t size) const override
    {
        std::size_t tail = size % 2; // half a unit
        if (size >= tail + 2 && IsHigh(UnitAt(bytes + size - tail - 2)))
        {
            // A high surrogate that may pair with the next unit; one that is itself the low
            // half of nothing cannot be, since a pair's first unit is never low.
            tail += 2;
        }
        return tail;
    }

    bool Encode(std::u16string_view text, std::string& bytes) const override
    {
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const char16_t unit = text[i];
            if (IsByteEscape(unit))
            {
                bytes.push_back(static_cast<char>(EscapedByte(unit)));
                continue;
            }
            if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1]))
            {
                Append(unit, bytes);
                Append(text[++i], bytes);
                continue;
            }
            if (IsHigh(unit) || IsLow(unit))
            {
                return false;
            }
            Append(unit, bytes);
        }
        return true;
    }

private:
    static void Append(char16_t unit, std::string& bytes)
    {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes.push_back(BigEndian ? high : low);
        bytes.push_back(BigEndian ? low : high);
    }
};

} // namespace

const Decoder& Utf16LeDecoder()
{
    static const Utf16<false> decoder;
    return decoder;
}

const Decoder& Utf16BeDecoder()
{
    static const Utf16<true> decoder;
    return decoder;
}

} // namespace velloc
