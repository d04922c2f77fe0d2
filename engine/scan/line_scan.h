// Finding the line ends of a block of bytes, 64 bytes at a time: one pass of wide compares over
// the block instead of one memchr call per line. On novels, whose lines are a hundred-odd bytes,
// the calls cost more than the compares (BM_LineScan and BM_LineFeedFinder in bench/).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELLOC_LINE_FEEDS_SSE2 1
#endif
#if defined(_MSC_VER)
#include <intrin.h>
#endif

namespace velloc
{

inline constexpr std::size_t kScanChunk = 64;

// Bit i set where p[i] == byte, for the `count` (at most kScanChunk) bytes at p.
inline std::uint64_t ByteMask(const unsigned char* p, std::size_t count, unsigned char byte)
{
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        mask |= std::uint64_t{p[i] == byte} << i;
    }
    return mask;
}

// The same for the kScanChunk bytes at p, with wide compares where the machine has them.
inline std::uint64_t ByteMask(const unsigned char* p, unsigned char byte)
{
#ifdef VELLOC_LINE_FEEDS_SSE2
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part)
    {
        const __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + std::ptrdiff_t{16} * part));
        const auto bits =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        mask |= std::uint64_t{bits} << (16 * part);
    }
    return mask;
#else
    return ByteMask(p, kScanChunk, byte);
#endif
}

inline unsigned LowestBit(std::uint64_t mask)
{
#if defined(_MSC_VER)
    unsigned long index = 0;
    _BitScanForward64(&index, mask);
    return static_cast<unsigned>(index);
#else
    return static_cast<unsigned>(__builtin_ctzll(mask));
#endif
}

inline unsigned BitCount(std::uint64_t mask)
{
#if defined(_MSC_VER)
    return static_cast<unsigned>(__popcnt64(mask));
#else
    return static_cast<unsigned>(__builtin_popcountll(mask));
#endif
}

// The LFs of a block, one after another.
class LineFeedFinder
{
public:
    LineFeedFinder(const unsigned char* data, std::size_t size)
        : m_data(data), m_size(size), m_mask(MaskAt(0))
    {
    }

    // The next LF of the block, or nullptr when there is none left.
    const unsigned char* Next()
    {
        while (m_mask == 0)
        {
            m_chunk += kScanChunk;
            if (m_chunk >= m_size)
            {
                return nullptr;
            }
            m_mask = MaskAt(m_chunk);
        }
        const unsigned char* lf = m_data + m_chunk + LowestBit(m_mask);
        m_mask &= m_mask - 1;
        return lf;
    }

private:
    std::uint64_t MaskAt(std::size_t chunk) const
    {
        const std::size_t left = m_size - chunk;
        return left >= kScanChunk ? ByteMask(m_data + chunk, '\n')
                                  : ByteMask(m_data + chunk, left, '\n');
    }

    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_chunk = 0;
    std::uint64_t m_mask;
};

} // namespace velloc
