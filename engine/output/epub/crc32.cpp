// CRC-32 by the library at hand.
#include "engine/output/epub/crc32.h"

#if VELLOC_HAVE_LIBDEFLATE
#include <libdeflate.h>
#else
#include <algorithm>
#include <zlib.h>
#endif

namespace velloc::epub
{

// Gives the ZIP CRC-32 of the bytes. An empty range gives 0.
std::uint32_t Crc32(const unsigned char* bytes, std::size_t size)
{
#if VELLOC_HAVE_LIBDEFLATE
    return static_cast<std::uint32_t>(libdeflate_crc32(0, bytes, size));
#else
    // A null buffer makes zlib return its starting value without reading any bytes.
    uLong crc = crc32(0, Z_NULL, 0);
    while (size > 0) // zlib counts in 32 bits
    {
        // Each call takes at most 1 GiB, which fits uInt. A 3 GiB buffer goes as three calls, each
        // carrying on from the previous crc.
        const std::size_t take = std::min<std::size_t>(size, std::size_t{1} << 30);
        crc = crc32(crc, bytes, static_cast<uInt>(take));
        bytes += take;
        size -= take;
    }
    return static_cast<std::uint32_t>(crc);
#endif
}

} // namespace velloc::epub
