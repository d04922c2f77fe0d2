// GB 18030-2005 behind the decoder interface: one byte below 0x80, two bytes from a lead byte
// 0x81..0xFE with a trail 0x40..0xFE, four bytes lead digit lead digit. The four-byte forms
// cover the rest of the BMP by runs and the supplementary planes linearly, so every Unicode
// character has exactly one form. A byte that starts no character is escaped.
#include "engine/text/byte_escape.h"
#include "engine/text/decoder.h"
#include "engine/text/double_byte_reading.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

namespace velloc
{
namespace
{

#include "engine/text/gb18030_table.inc"

constexpr int kTrailFirst = 0x40;
constexpr int kTrailCount = 191; // 0x40..0xFE
// The four-byte number of 90 30 81 30, U+10000; the planes run on to U+10FFFF.
constexpr std::uint32_t kSupplementaryFirst = 189000;

bool IsLead(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

bool IsDigit(unsigned char byte)
{
    return byte >= 0x30 && byte <= 0x39;
}

char16_t Pair(unsigned char lead, unsigned char trail)
{
    if (trail < kTrailFirst || trail >= kTrailFirst + kTrailCount)
    {
        return 0;
    }
    return kGb18030DoubleByte[(lead - 0x81) * kTrailCount + (trail - kTrailFirst)];
}

std::uint32_t FourByteNumber(const unsigned char* p)
{
    return ((static_cast<std::uint32_t>(p[0] - 0x81) * 10 + (p[1] - 0x30)) * 126 + (p[2] - 0x81)) *
               10 +
           (p[3] - 0x30);
}

// The code point of a four-byte form, 0 when the number names no character.
char32_t FourByteCharacter(std::uint32_t number)
{
    if (number < kGb18030BmpForms)
    {
        const auto* run =
            std::upper_bound(std::begin(kGb18030Runs), std::end(kGb18030Runs), number,
                             [](std::uint32_t n, const Gb18030Run& r) { return n < r.number; }) -
            1;
        return run->codePoint + (number - run->number);
    }
    if (number >= kSupplementaryFirst && number - kSupplementaryFirst < 0x100000)
    {
        return 0x10000 + (number - kSupplementaryFirst);
    }
    return 0;
}

// BMP unit -> its two-byte form (lead << 8 | trail, or the single byte), 0 where it has none.
const std::array<std::uint16_t, 65536>& TwoByteTable()
{
    static const std::array<std::uint16_t, 65536> table = []
    {
        std::array<std::uint16_t, 65536> t{};
        for (int byte = 0x01; byte < 0x80; ++byte)
        {
            t[static_cast<std::size_t>(byte)] = static_cast<std::uint16_t>(byte);
        }
        for (int byte = 0x80; byte <= 0xFF; ++byte)
        {
            const char16_t unit = kGb18030SingleByte[byte - 0x80];
            if (unit != 0)
            {
                t[unit] = static_cast<std::uint16_t>(byte);
            }
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead)
        {
            for (int trail = kTrailFirst; trail < kTrailFirst + kTrailCount; ++trail)
            {
                const char16_t unit =
                    kGb18030DoubleByte[(lead - 0x81) * kTrailCount + (trail - kTrailFirst)];
                if (unit != 0)
                {
                    t[unit] = static_cast<std::uint16_t>((lead << 8) | trail);
                }
            }
        }
        return t;
    }();
    return table;
}

void AppendFourBytes(std::uint32_t number, std::string& bytes)
{
    const char b4 = static_cast<char>(0x30 + number % 10);
    number /= 10;
    const char b3 = static_cast<char>(0x81 + number % 126);
    number /= 126;
    const char b2 = static_cast<char>(0x30 + number % 10);
    number /= 10;
    const char b1 = static_cast<char>(0x81 + number);
    bytes.push_back(b1);
    bytes.push_back(b2);
    bytes.push_back(b3);
    bytes.push_back(b4);
}

// The four-byte number of a BMP unit without a two-byte form. The runs are in the order of
// their numbers, which is not quite that of their code points (U+E7C7 stands out of line), so
// the search goes through a copy in code point order.
std::uint32_t BmpFourByteNumber(char16_t unit)
{
    struct ByCodePoint
    {
        char16_t first;
        std::uint32_t number;
    };
    static const std::vector<ByCodePoint> runs = []
    {
        std::vector<ByCodePoint> r;
        for (const Gb18030Run& run : kGb18030Runs)
        {
            r.push_back({run.codePoint, run.number});
        }
        std::sort(r.begin(), r.end(),
                  [](const ByCodePoint& x, const ByCodePoint& y) { return x.first < y.first; });
        return r;
    }();
    const auto run =
        std::upper_bound(runs.begin(), runs.end(), unit,
                         [](char16_t u, const ByCodePoint& r) { return u < r.first; }) -
        1;
    return run->number + static_cast<std::uint32_t>(unit - run->first);
}

// The forms of GB 18030 for the shared forward reading.
struct Gb18030Code
{
    static bool IsLead(unsigned char byte) { return velloc::IsLead(byte); }
    static char16_t Pair(unsigned char lead, unsigned char trail)
    {
        return velloc::Pair(lead, trail);
    }
    // The table maps every pair whose trail is not 0x7F (a test keeps it so).
    static constexpr bool kHighPairsAreCharacters = true;
    static const PairBits& Pairs()
    {
        static const PairBits bits(kGb18030DoubleByte);
        return bits;
    }
    static char16_t Single(unsigned char byte) { return kGb18030SingleByte[byte - 0x80]; }

    template <class Emit>
    static std::size_t Longer(const unsigned char* p, std::size_t left, Emit& emit)
    {
        if (left < 4 || !IsDigit(p[1]) || !velloc::IsLead(p[2]) || !IsDigit(p[3]))
        {
            return 0;
        }
        const char32_t c = FourByteCharacter(FourByteNumber(p));
        if (c == 0)
        {
            return 0;
        }
        if (c < 0x10000)
        {
            emit(static_cast<char16_t>(c));
        }
        else
        {
            emit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            emit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        return 4;
    }

    static bool MayOpen(const unsigned char* p, std::size_t left)
    {
        return left == 1 || (IsDigit(p[1]) && (left == 2 || (left == 3 && velloc::IsLead(p[2]))));
    }
};

class Gb18030 final : public PairReadingDecoder<Gb18030Code>
{
public:
    std::size_t MaxCharBytes() const override { return 4; } // a four-byte BMP form is one unit
    bool HasSingleByteForms() const override { return true; }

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
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF)
            {
                const char32_t c =
                    0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
                AppendFourBytes(kSupplementaryFirst + (c - 0x10000), bytes);
                ++i;
                continue;
            }
            if (unit >= 0xD800 && unit <= 0xDFFF)
            {
                return false; // a lone surrogate is no character
            }
            const std::uint16_t code = unit == 0 ? 0 : TwoByteTable()[unit];
            if (unit != 0 && code == 0)
            {
                AppendFourBytes(BmpFourByteNumber(unit), bytes);
                continue;
            }
            if (code > 0xFF)
            {
                bytes.push_back(static_cast<char>(code >> 8));
            }
            bytes.push_back(static_cast<char>(code & 0xFF));
        }
        return true;
    }
};

} // namespace

const Decoder& Gb18030Decoder()
{
    static const Gb18030 decoder;
    return decoder;
}

} // namespace velloc
