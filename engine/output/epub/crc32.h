// The CRC-32 of ZIP entries: libdeflate's where the build has it, zlib's otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velloc::epub
{

std::uint32_t Crc32(const unsigned char* bytes, std::size_t size);

} // namespace velloc::epub
