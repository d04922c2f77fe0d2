// The UTF-8 form as a state machine of one shift per byte: each byte has a 64-bit row that
// holds, at the bit offset of every state, the offset of the state that byte leads to. Reading
// a byte is one table load and one shift, and the load does not wait on the state, so long
// Chinese text goes at about a byte a cycle; runs of ASCII are skipped sixteen bytes at a time.
#include "engine/text/utf8_validation.h"

#include <array>
#include <cstring>

namespace velloc
{
namespace
{

// The states as bit offsets. kTail1..3: that many continuation bytes still to come; the
// others are the second bytes the Unicode table of well-formed sequences narrows.
constexpr unsigned kAccept = 0;
constexpr unsigned kError = 6;
constexpr unsigned kTail1 = 12;
constexpr unsigned kTail2 = 18;
constexpr unsigned kTail3 = 24;
constexpr unsigned kAfterE0 = 30; // A0..BF
constexpr unsigned kAfterEd = 36; // 80..9F
constexpr unsigned kAfterF0 = 42; // 90..BF
constexpr unsigned kAfterF4 = 48; // 80..8F
static_assert(kAccept == Utf8Validation::kAccept && kError == Utf8Validation::kError);

constexpr unsigned Next(unsigned state, unsigned byte)
{
    const bool continuation = byte >= 0x80 && byte <= 0xBF;
    switch (state)
    {
    case kAccept:
        return byte < 0x80                    ? kAccept
               : byte >= 0xC2 && byte <= 0xDF ? kTail1
               : byte == 0xE0                 ? kAfterE0
               : byte == 0xED                 ? kAfterEd
               : byte >= 0xE1 && byte <= 0xEF ? kTail2
               : byte == 0xF0                 ? kAfterF0
               : byte >= 0xF1 && byte <= 0xF3 ? kTail3
               : byte == 0xF4                 ? kAfterF4
                                              : kError;
    case kTail1:
        return continuation ? kAccept : kError;
    case kTail2:
        return continuation ? kTail1 : kError;
    case kTail3:
        return continuation ? kTail2 : kError;
    case kAfterE0:
        return byte >= 0xA0 && byte <= 0xBF ? kTail1 : kError;
    case kAfterEd:
        return byte >= 0x80 && byte <= 0x9F ? kTail1 : kError;
    case kAfterF0:
        return byte >= 0x90 && byte <= 0xBF ? kTail2 : kError;
    case kAfterF4:
        return byte >= 0x80 && byte <= 0x8F ? kTail2 : kError;
    default:
        return kError;
    }
}

constexpr std::array<std::uint64_t, 256> MakeRows()
{
    std::array<std::uint64_t, 256> rows{};
    constexpr unsigned kStates[] = {kAccept,  kError,   kTail1,   kTail2,  kTail3,
                                    kAfterE0, kAfterEd, kAfterF0, kAfterF4};
    for (unsigned byte = 0; byte < 256; ++byte)
    {
        for (const unsigned state : kStates)
        {
            rows[byte] |= std::uint64_t{Next(state, byte)} << state;
        }
    }
    return rows;
}

constexpr std::array<std::uint64_t, 256> kRows = MakeRows();

bool AllAscii(const unsigned char* bytes)
{
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, bytes, 8);
    std::memcpy(&b, bytes + 8, 8);
    return ((a | b) & 0x8080808080808080ULL) == 0;
}

// Two stretches of text at once from kAccept, the second starting at a byte that continues
// no sequence; the state after both, as one machine reading them in turn would have it.
std::uint64_t TwoAtOnce(const unsigned char* first, std::size_t firstSize,
                        const unsigned char* second, std::size_t secondSize, unsigned& seen)
{
    std::uint64_t a = kAccept;
    std::uint64_t b = kAccept;
    unsigned seenA = 0;
    unsigned seenB = 0;
    const std::size_t both = firstSize < secondSize ? firstSize : secondSize;
    for (std::size_t i = 0; i < both; ++i)
    {
        seenA |= first[i];
        seenB |= second[i];
        a = kRows[first[i]] >> (a & 63);
        b = kRows[second[i]] >> (b & 63);
    }
    for (std::size_t i = both; i < firstSize; ++i)
    {
        seenA |= first[i];
        a = kRows[first[i]] >> (a & 63);
    }
    for (std::size_t i = both; i < secondSize; ++i)
    {
        seenB |= second[i];
        b = kRows[second[i]] >> (b & 63);
    }
    seen |= seenA | seenB;
    // The second stretch starts with a lead byte or ASCII, which ends nothing: the first must
    // have ended every sequence it began.
    return (a & 63) == kAccept ? (b & 63) : kError;
}

bool Continues(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

void Utf8Validation::Feed(const unsigned char* bytes, std::size_t size)
{
    // Text beyond ASCII, as a block of a Chinese novel is, goes as two halves at once: the
    // machine's one shift per byte waits on the last, and two machines wait in parallel.
    constexpr std::size_t kTwoFrom = 4096;
    if (m_state == kAccept && size >= kTwoFrom && !AllAscii(bytes))
    {
        std::size_t middle = size / 2;
        for (int back = 0; back < 3 && Continues(bytes[middle]); ++back)
        {
            --middle;
        }
        if (!Continues(bytes[middle])) // else four continuation bytes in a row: read on as one
        {
            unsigned seen = 0;
            m_state = TwoAtOnce(bytes, middle, bytes + middle, size - middle, seen);
            m_seen |= seen;
            return;
        }
    }
    std::uint64_t state = m_state;
    unsigned seen = 0;
    std::size_t i = 0;
    while (i < size && state != kError)
    {
        if (state == kAccept)
        {
            while (i + 16 <= size && AllAscii(bytes + i))
            {
                i += 16;
            }
        }
        // A stretch without a look at the state: an error stays an error.
        const std::size_t end = size - i < 64 ? size : i + 64;
        for (; i < end; ++i)
        {
            seen |= bytes[i];
            state = kRows[bytes[i]] >> (state & 63);
        }
        state &= 63;
    }
    m_state = state;
    m_seen |= seen;
}

bool IsWellFormedUtf8(const unsigned char* bytes, std::size_t size)
{
    Utf8Validation validation;
    validation.Feed(bytes, size);
    return validation.valid() && !validation.open();
}

} // namespace velloc
