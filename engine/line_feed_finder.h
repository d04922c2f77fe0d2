// The LFs of a block of bytes, in order, found 64 bytes at a time: one pass of wide compares
// over the block instead of one memchr call per line. On novels, whose lines are a hundred-odd
// bytes, the calls cost more than the compares (measured in bench/).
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
            m_chunk += kChunk;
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
    static constexpr std::size_t kChunk = 64;

    // Bit i set when byte chunk + i is an LF.
    std::uint64_t MaskAt(std::size_t chunk) const
    {
        const unsigned char* p = m_data + chunk;
        if (m_size - chunk < kChunk)
        {
            std::uint64_t mask = 0;
            for (std::size_t i = 0; chunk + i < m_size; ++i)
            {
                mask |= std::uint64_t{p[i] == '\n'} << i;
            }
            return mask;
        }
#ifdef VELLOC_LINE_FEEDS_SSE2
        const __m128i lf = _mm_set1_epi8('\n');
        std::uint64_t mask = 0;
        for (int part = 0; part < 4; ++part)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
            const auto bits =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
            mask |= std::uint64_t{bits} << (16 * part);
        }
        return mask;
#else
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < kChunk; ++i)
        {
            mask |= std::uint64_t{p[i] == '\n'} << i;
        }
        return mask;
#endif
    }

    static unsigned LowestBit(std::uint64_t mask)
    {
#if defined(_MSC_VER)
        unsigned long index = 0;
        _BitScanForward64(&index, mask);
        return static_cast<unsigned>(index);
#else
        return static_cast<unsigned>(__builtin_ctzll(mask));
#endif
    }

    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_chunk = 0;
    std::uint64_t m_mask;
};

} // namespace velloc
