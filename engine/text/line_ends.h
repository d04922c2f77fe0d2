// The byte rules of line ends and of the end mark in the byte encodings, in one place: a line
// ends at LF, the CR of CR LF is no part of the line, an LF without a CR before it is written as
// CR LF, and a 0x1A that is the very last byte of the file marks its end. UTF-16 has the same
// rules in units (below), without the end mark.
#pragma once

#include <cstddef>

namespace velloc
{

inline constexpr unsigned char kCrLf[2] = {'\r', '\n'};
inline constexpr unsigned char kEndMark = 0x1A;

// The bytes of a line without its LF, less the CR of a CR LF.
inline std::size_t WithoutCr(const unsigned char* line, std::size_t size)
{
    return size > 0 && line[size - 1] == '\r' ? size - 1 : size;
}

// Byte i of `data` is an LF that the writer gives a CR; `previous` is the byte before data[0].
inline bool IsBareLf(const unsigned char* data, std::size_t i, unsigned char previous)
{
    return data[i] == '\n' && (i > 0 ? data[i - 1] : previous) != '\r';
}

// The bytes end in 0x1A: at the end of the file, that byte is the end mark.
inline bool EndsInEndMark(const unsigned char* bytes, std::size_t size)
{
    return size > 0 && bytes[size - 1] == kEndMark;
}

// UTF-16: a line feed is the unit 0x000A and a CR the unit 0x000D, in the novel's byte order,
// each at an even offset from its start.
inline constexpr unsigned char kCrLfLe[4] = {'\r', 0, '\n', 0};
inline constexpr unsigned char kCrLfBe[4] = {0, '\r', 0, '\n'};

// The two bytes at `unit` are the unit of `c` (below 0x100) in that byte order.
inline bool IsUnitOf(const unsigned char* unit, unsigned char c, bool bigEndian)
{
    return bigEndian ? unit[0] == 0 && unit[1] == c : unit[0] == c && unit[1] == 0;
}

} // namespace velloc
