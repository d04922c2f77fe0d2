// Code page 950 behind the decoder interface: one byte below 0x80, two bytes from a lead byte
// 0x81..0xFE, one UTF-16 unit per character. A byte that starts no character is escaped.
#include "engine/text/byte_escape.h"
#include "engine/text/decoder.h"
#include "engine/text/double_byte_reading.h"

#include <array>
#include <cstdint>

namespace velloc
{
namespace
{

#include "engine/text/big5_table.inc"

constexpr int kTrailFirst = 0x40;
constexpr int kTrailCount = 191; // 0x40..0xFE

bool IsLead(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

char16_t Pair(unsigned char lead, unsigned char trail)
{
    if (trail < kTrailFirst || trail >= kTrailFirst + kTrailCount)
    {
        return 0;
    }
    return kBig5DoubleByte[(lead - 0x81) * kTrailCount + (trail - kTrailFirst)];
}

// Unit -> bytes (lead << 8 | trail, or the single byte), 0 where the code page lacks the unit.
// Of a character with several forms the first in byte order is the one written.
const std::array<std::uint16_t, 65536>& EncodingTable()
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
            const char16_t unit = kBig5SingleByte[byte - 0x80];
            if (unit != 0 && t[unit] == 0)
            {
                t[unit] = static_cast<std::uint16_t>(byte);
            }
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead)
        {
            for (int trail = kTrailFirst; trail < kTrailFirst + kTrailCount; ++trail)
            {
                const char16_t unit =
                    kBig5DoubleByte[(lead - 0x81) * kTrailCount + (trail - kTrailFirst)];
                if (unit != 0 && t[unit] == 0)
                {
                    t[unit] = static_cast<std::uint16_t>((lead << 8) | trail);
                }
            }
        }
        return t;
    }();
    return table;
}

// The forms of code page 950 for the shared forward reading: pairs only.
struct Big5Code
{
    static bool IsLead(unsigned char byte) { return velloc::IsLead(byte); }
    static char16_t Pair(unsigned char lead, unsigned char trail)
    {
        return velloc::Pair(lead, trail);
    }
    static constexpr bool kHighPairsAreCharacters = false;
    static const PairBits& Pairs()
    {
        static const PairBits bits(kBig5DoubleByte);
        return bits;
    }
    static char16_t Single(unsigned char byte) { return kBig5SingleByte[byte - 0x80]; }
    template <class Emit> static std::size_t Longer(const unsigned char*, std::size_t, Emit&)
    {
        return 0;
    }
    static bool MayOpen(const unsigned char*, std::size_t left) { return left == 1; }
};

class Big5 final : public PairReadingDecoder<Big5Code>
{
public:
    std::size_t MaxCharBytes() const override { return 2; }
    // A few characters have two byte forms, so a line may hold a text without its bytes.
    bool HasSingleByteForms() const override { return kBig5SeveralForms == 0; }

    bool Encode(std::u16string_view text, std::string& bytes) const override
    {
        for (const char16_t unit : text)
        {
            if (IsByteEscape(unit))
            {
                bytes.push_back(static_cast<char>(EscapedByte(unit)));
                continue;
            }
            const std::uint16_t code = unit == 0 ? 0 : EncodingTable()[unit];
            if (unit != 0 && code == 0)
            {
                return false;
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

const Decoder& Big5Decoder()
{
    static const Big5 decoder;
    return decoder;
}

} // namespace velloc
