// The two-byte characters of code page 936, GB 18030 and Big5 (a lead byte 0x81..0xFE, a trail
// byte 0x40..0xFE) in a target encoding where ASCII is itself, as a table looked up byte by
// byte: a conversion of such a novel writes most characters without decoding them.
#pragma once

#include "engine/text/decoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace velloc
{

constexpr unsigned kPairTrailFirst = 0x40;
constexpr unsigned kPairTrailCount = 191; // 0x40..0xFE
constexpr std::size_t kPairCount = std::size_t{126} * kPairTrailCount;

// Each pair's bytes in `target`, up to three, in the low bytes (the first lowest) and their
// count in the top byte; 0 where the pair makes no character, or one that `keeps` (when given)
// does not keep, or whose form is longer, or that `target` lacks: those go the general way.
// Null when `source` is not one of the three codes or `target` is not of the kind.
std::unique_ptr<std::uint32_t[]> PairForms(const Decoder& source, const Decoder& target,
                                           bool (*keeps)(char16_t unit) = nullptr);

// The form of the pair at `bytes` (two bytes there), 0 when it has none.
inline std::uint32_t PairForm(const std::uint32_t* forms, const unsigned char* bytes)
{
    const unsigned lead = bytes[0];
    const unsigned trail = bytes[1];
    if (lead < 0x81 || lead > 0xFE || trail < kPairTrailFirst ||
        trail >= kPairTrailFirst + kPairTrailCount)
    {
        return 0;
    }
    return forms[(lead - 0x81) * kPairTrailCount + (trail - kPairTrailFirst)];
}

// Writes the bytes of a form that is not 0; returns where they end. Room for three bytes.
inline char* PutPairForm(std::uint32_t form, char* out)
{
    out[0] = static_cast<char>(form & 0xFF);
    out[1] = static_cast<char>((form >> 8) & 0xFF);
    out[2] = static_cast<char>((form >> 16) & 0xFF);
    return out + (form >> 24);
}

} // namespace velloc
