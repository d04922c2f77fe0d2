// The UTF-8 form as a state machine of one shift per byte: each byte has a 64-bit row that
// holds, at the bit offset of every state, the offset of the state that byte leads to. Reading
// a byte is one table load and one shift, and the load does not wait on the state, so long
// Chinese text goes at about a byte a cycle; runs of ASCII are skipped sixteen bytes at a time.
#include "engine/text/utf8_validation.h"

#include "engine/text/byte_words.h"

#include <array>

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

bool SixteenAscii(const unsigned char* bytes)
{
    return AllAscii(WordAt(bytes) | WordAt(bytes + 8));
}

// Four stretches of text at once, each from kAccept and each but the first starting at a byte
// that continues no sequence; the state after all four, as one machine reading them in turn
// would have it.
std::uint64_t FourAtOnce(const unsigned char* const (&starts)[4], const std::size_t (&sizes)[4])
{
    std::uint64_t state[4] = {kAccept, kAccept, kAccept, kAccept};
    std::size_t shortest = sizes[0];
    for (const std::size_t size : sizes)
    {
        shortest = size < shortest ? size : shortest;
    }
    const unsigned char* const p0 = starts[0];
    const unsigned char* const p1 = starts[1];
    const unsigned char* const p2 = starts[2];
    const unsigned char* const p3 = starts[3];
    for (std::size_t i = 0; i < shortest; ++i)
    {
        state[0] = kRows[p0[i]] >> (state[0] & 63);
        state[1] = kRows[p1[i]] >> (state[1] & 63);
        state[2] = kRows[p2[i]] >> (state[2] & 63);
        state[3] = kRows[p3[i]] >> (state[3] & 63);
    }
    for (int k = 0; k < 4; ++k)
    {
        for (std::size_t i = shortest; i < sizes[k]; ++i)
        {
            state[k] = kRows[starts[k][i]] >> (state[k] & 63);
        }
    }
    // A stretch after the first starts with a lead byte or ASCII, which ends nothing: the one
    // before it must have ended every sequence it began.
    for (int k = 0; k < 3; ++k)
    {
        if ((state[k] & 63) != kAccept)
        {
            return kError;
        }
    }
    return state[3] & 63;
}

bool Continues(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

void Utf8Validation::Feed(const unsigned char* bytes, std::size_t size)
{
    // Text beyond ASCII, as a block of a Chinese novel is, goes as four stretches at once: the
    // machine's one shift per byte waits on the last, and four machines wait side by side.
    constexpr std::size_t kFourFrom = 4096;
    if (m_state == kAccept && size >= kFourFrom && !SixteenAscii(bytes))
    {
        const unsigned char* starts[4] = {bytes};
        bool cut = true;
        for (int k = 1; k < 4 && cut; ++k)
        {
            std::size_t at = size / 4 * static_cast<std::size_t>(k);
            for (int back = 0; back < 3 && Continues(bytes[at]); ++back)
            {
                --at;
            }
            cut = !Continues(bytes[at]); // else four continuation bytes in a row
            starts[k] = bytes + at;
        }
        if (cut)
        {
            const std::size_t sizes[4] = {static_cast<std::size_t>(starts[1] - starts[0]),
                                          static_cast<std::size_t>(starts[2] - starts[1]),
                                          static_cast<std::size_t>(starts[3] - starts[2]),
                                          static_cast<std::size_t>(bytes + size - starts[3])};
            m_state = FourAtOnce(starts, sizes);
            m_seen |= 0x80; // the first sixteen bytes hold one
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
            while (i + 16 <= size && SixteenAscii(bytes + i))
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
