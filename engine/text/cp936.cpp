// Code page 936 decoding from the generated table, and encoding through its inverse.
#include "engine/text/cp936.h"

#include "engine/text/byte_words.h"

#include <array>
#include <cstdint>

namespace velloc::cp936
{
namespace
{

#include "engine/text/cp936_table.inc"

// The pair table has one row per lead byte 0x81..0xFE and 191 trail columns from 0x40; for
// example, lead 0x82 with trail 0x41 sits at index (0x82 - 0x81) * 191 + (0x41 - 0x40) = 192.
constexpr int kTrailFirst = 0x40;
constexpr int kTrailCount = 191; // 0x40..0xFE

// Inverse of the decoding table: unit -> bytes (lead << 8 | trail, or the single byte), 0 where
// the unit is no character of the code page. Built once from the decoding table.
const std::array<std::uint16_t, 65536>& EncodingTable()
{
    static const std::array<std::uint16_t, 65536> table = []
    {
        std::array<std::uint16_t, 65536> t{};
        for (int byte = 0x01; byte < 0x80; ++byte)
        {
            t[static_cast<std::size_t>(byte)] = static_cast<std::uint16_t>(byte);
        }
        // Single bytes go in before the pairs. So where a unit has both forms, the double-byte
        // loop overwrites it. Among pairs, the last one in byte order wins.
        for (int byte = 0x80; byte <= 0xFF; ++byte)
        {
            const char16_t unit = kSingleByte[byte - 0x80];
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
                    kDoubleByte[(lead - 0x81) * kTrailCount + (trail - kTrailFirst)];
                if (unit != 0)
                {
                    t[unit] = static_cast<std::uint16_t>((lead << 8) | trail);
                }
            }
        }
        // Escape units U+DC80..U+DCFF map to 0xFF00 | byte. A real pair never has lead byte 0xFF,
        // so EncodeUnit can tell these apart and writes only the low byte.
        for (int byte = 0x80; byte <= 0xFF; ++byte)
        {
            t[ByteEscape(static_cast<unsigned char>(byte))] =
                static_cast<std::uint16_t>(0xFF00 | byte);
        }
        return t;
    }();
    return table;
}

} // namespace

char16_t DecodePair(unsigned char lead, unsigned char trail)
{
    if (!IsLeadByte(lead) || trail < kTrailFirst || trail >= kTrailFirst + kTrailCount)
    {
        return 0;
    }
    return kDoubleByte[(lead - 0x81) * kTrailCount + (trail - kTrailFirst)];
}

char16_t DecodeSingle(unsigned char byte)
{
    return byte < 0x80 ? static_cast<char16_t>(byte) : kSingleByte[byte - 0x80];
}

std::size_t Decode(const unsigned char* bytes, std::size_t size, char16_t* out)
{
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < size)
    {
        // Eight ASCII bytes at a time: line ends, digits and Latin text.
        if (i + 8 <= size)
        {
            if (AllAscii(WordAt(bytes + i)))
            {
                for (std::size_t k = 0; k < 8; ++k)
                {
                    out[units++] = bytes[i + k];
                }
                i += 8;
                continue;
            }
        }
        const unsigned char byte = bytes[i];
        if (byte < 0x80)
        {
            out[units++] = byte;
            ++i;
            continue;
        }
        // A lead byte in the last position has no trail, so it is decoded alone below.
        if (IsLeadByte(byte) && i + 1 < size)
        {
            const char16_t pair = DecodePair(byte, bytes[i + 1]);
            if (pair != 0)
            {
                out[units++] = pair;
                i += 2;
                continue;
            }
        }
        // Lead 0x81 followed by 0x20 makes no pair, because the trail is below 0x40. So 0x81 is
        // decoded alone, becoming an escape if the single table lacks it, and 0x20 is read next as
        // ASCII.
        const char16_t single = DecodeSingle(byte);
        out[units++] = single != 0 ? single : ByteEscape(byte);
        ++i;
    }
    return units;
}

void DecodeAppend(const unsigned char* bytes, std::size_t size, std::u16string& out)
{
    const std::size_t start = out.size();
    // Sized for the worst case of one unit per byte, then shrunk to the units actually written,
    // since each pair yields one unit for two bytes.
    out.resize(start + size);
    out.resize(start + Decode(bytes, size, &out[start]));
}

std::size_t EncodeUnit(char16_t unit, unsigned char out[2])
{
    // Zero in the table means "no character", so NUL is answered here before the lookup.
    if (unit == 0)
    {
        out[0] = 0;
        return 1;
    }
    const std::uint16_t code = EncodingTable()[unit];
    if (code == 0)
    {
        return 0;
    }
    if (code <= 0xFF)
    {
        out[0] = static_cast<unsigned char>(code);
        return 1;
    }
    if ((code >> 8) == 0xFF) // an escaped byte
    {
        out[0] = static_cast<unsigned char>(code & 0xFF);
        return 1;
    }
    out[0] = static_cast<unsigned char>(code >> 8);
    out[1] = static_cast<unsigned char>(code & 0xFF);
    return 2;
}

} // namespace velloc::cp936
