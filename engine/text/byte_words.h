// Eight bytes read as one word, wherever they are, and the tests the decoders make on such a
// word to pass over plain stretches of text at once.
#pragma once

#include <cstdint>
#include <cstring>

namespace velloc
{

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
inline constexpr std::uint64_t kEveryHighBit = 0x8080808080808080ULL;

// The eight bytes at `bytes`, in the machine's order; no alignment needed.
inline std::uint64_t WordAt(const unsigned char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether every byte of `word` is below 0x80.
inline bool AllAscii(std::uint64_t word)
{
    return (word & kEveryHighBit) == 0;
}

// Whether some byte of `word` is zero.
inline bool HasZeroByte(std::uint64_t word)
{
    return ((word - kEveryByte) & ~word & kEveryHighBit) != 0;
}

// Whether the eight bytes of `word` are each 0x81..0xFE: a lead byte of GBK, GB 18030 or Big5.
inline bool AllLeadBytes(std::uint64_t word)
{
    return (word & kEveryHighBit) == kEveryHighBit && !HasZeroByte(word ^ kEveryHighBit) &&
           !HasZeroByte(~word);
}

} // namespace velloc
