// The byte rules of line ends and of the end mark in the byte encodings, in one place: a line
// ends at LF, the CR of CR LF is no part of the line, an LF without a CR before it is written as
// CR LF, and a 0x1A that is the very last byte of the file marks its end. (UTF-16's forms of the
// same rules are its decoder's line feed and the scanner's units.)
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

} // namespace velloc
