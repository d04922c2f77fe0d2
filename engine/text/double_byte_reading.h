// The forward reading that GB 18030 and Big5 share: a byte below 0x80 is itself, a lead byte
// 0x81..0xFE starts a pair the code's table names (or, in GB 18030, a four-byte form), and any
// other byte is a single-byte character of the code or an escape. The same reading decodes,
// checks without decoding, and finds where a chunk's end leaves a character open.
//
// A code is a type with
//   static bool IsLead(unsigned char);
//   static char16_t Pair(unsigned char lead, unsigned char trail);  // 0: no character
//   static const PairBits& Pairs();                                  // the same, as bits
//   static constexpr bool kHighPairsAreCharacters;
//       // every lead 0x81..0xFE with a trail 0x81..0xFE makes a character
//   static char16_t Single(unsigned char byte);                      // byte >= 0x80; 0: none
//   static std::size_t Longer(const unsigned char* p, std::size_t left, Emit& emit);
//       // a form longer than a pair at p (p[0] a lead byte): its bytes, its units emitted;
//       // 0 when there is none
//   static bool MayOpen(const unsigned char* p, std::size_t left);
//       // p[0] a lead byte, `left` bytes to the end: more bytes might make a character of them
#pragma once

#include "engine/text/byte_escape.h"
#include "engine/text/byte_words.h"
#include "engine/text/decoder.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace velloc
{

// Which pairs of lead 0x81..0xFE and trail 0x40..0xFE make a character, a bit each: the check
// of a novel's bytes asks this 3 KiB instead of the 47 KiB table of units.
class PairBits
{
public:
    // `table`: the units of every pair, lead-major, 0 where the pair makes none.
    explicit PairBits(const char16_t* table)
    {
        for (std::size_t i = 0; i < kPairs; ++i)
        {
            if (table[i] != 0)
            {
                m_bits[i / 64] |= std::uint64_t{1} << (i % 64);
            }
        }
    }

    bool Has(unsigned char lead, unsigned char trail) const
    {
        if (trail < kTrailFirst || trail >= kTrailFirst + kTrailCount)
        {
            return false;
        }
        const std::size_t i =
            static_cast<std::size_t>(lead - 0x81) * kTrailCount + (trail - kTrailFirst);
        return (m_bits[i / 64] >> (i % 64) & 1) != 0;
    }

private:
    static constexpr unsigned kTrailFirst = 0x40;
    static constexpr unsigned kTrailCount = 191; // 0x40..0xFE
    static constexpr std::size_t kPairs = std::size_t{126} * kTrailCount;
    std::uint64_t m_bits[(kPairs + 63) / 64] = {};
};

// Emits decoded units into a buffer.
struct UnitOutput
{
    char16_t* out;
    std::size_t count = 0;
    void operator()(char16_t unit) { out[count++] = unit; }
    void Ascii(const unsigned char* bytes, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
        {
            out[count++] = bytes[i];
        }
    }
};

// Emits nothing: the reading only reports the bytes it escapes.
struct NoOutput
{
    void operator()(char16_t) {}
    void Ascii(const unsigned char*, std::size_t) {}
};

template <class Code, class Emit>
void ReadForward(const unsigned char* bytes, std::size_t size, Emit& emit, DecodeReport* report)
{
    constexpr bool kChecking = std::is_same_v<Emit, NoOutput>;
    const PairBits& pairs = Code::Pairs();
    std::size_t i = 0;
    while (i < size)
    {
        // Eight ASCII bytes at a time: line ends, digits and Latin text.
        if (i + 8 <= size)
        {
            const std::uint64_t word = WordAt(bytes + i);
            if (AllAscii(word))
            {
                emit.Ascii(bytes + i, 8);
                i += 8;
                continue;
            }
            // At a character's start, eight such bytes are four pairs of characters.
            if constexpr (kChecking && Code::kHighPairsAreCharacters)
            {
                if (AllLeadBytes(word))
                {
                    i += 8;
                    continue;
                }
            }
        }
        const unsigned char byte = bytes[i];
        if (byte < 0x80)
        {
            emit(byte);
            ++i;
            continue;
        }
        if (Code::IsLead(byte) && i + 1 < size)
        {
            if constexpr (kChecking)
            {
                if (pairs.Has(byte, bytes[i + 1]))
                {
                    i += 2;
                    continue;
                }
            }
            else
            {
                const char16_t pair = Code::Pair(byte, bytes[i + 1]);
                if (pair != 0)
                {
                    emit(pair);
                    i += 2;
                    continue;
                }
            }
            const std::size_t longer = Code::Longer(bytes + i, size - i, emit);
            if (longer != 0)
            {
                i += longer;
                continue;
            }
        }
        const char16_t single = Code::Single(byte);
        if (single != 0)
        {
            emit(single);
        }
        else
        {
            emit(ByteEscape(byte));
            if (report != nullptr)
            {
                report->Note(i);
            }
        }
        ++i;
    }
}

// How many bytes at the end of `bytes` the forward reading leaves as the start of a character
// that later bytes may complete. A line feed is a character of its own and never part of a
// longer form, so the reading after the last one is the reading of the whole: only the last
// line is read.
template <class Code> std::size_t OpenTailOf(const unsigned char* bytes, std::size_t size)
{
    std::size_t i = size;
    while (i > 0 && bytes[i - 1] != '\n')
    {
        --i;
    }
    NoOutput none;
    while (i < size)
    {
        const unsigned char byte = bytes[i];
        if (!Code::IsLead(byte))
        {
            ++i;
            continue;
        }
        const std::size_t left = size - i;
        if (Code::MayOpen(bytes + i, left))
        {
            return left;
        }
        if (left >= 2 && Code::Pair(byte, bytes[i + 1]) != 0)
        {
            i += 2;
            continue;
        }
        const std::size_t longer = left >= 2 ? Code::Longer(bytes + i, left, none) : 0;
        i += longer != 0 ? longer : 1;
    }
    return 0;
}

// The decoder's reading of a code: decoding, the check and the open tail are the forward
// reading's; the rest is the code's own decoder's.
template <class Code> class PairReadingDecoder : public Decoder
{
public:
    std::string_view LineFeed() const override { return "\n"; }

    std::size_t Decode(const unsigned char* bytes, std::size_t size, char16_t* out,
                       DecodeReport* report) const override
    {
        UnitOutput units{out};
        ReadForward<Code>(bytes, size, units, report);
        return units.count;
    }

    void Check(const unsigned char* bytes, std::size_t size, DecodeReport& report) const override
    {
        NoOutput none;
        ReadForward<Code>(bytes, size, none, &report);
    }

    std::size_t OpenTail(const unsigned char* bytes, std::size_t size) const override
    {
        return OpenTailOf<Code>(bytes, size);
    }
};

} // namespace velloc
