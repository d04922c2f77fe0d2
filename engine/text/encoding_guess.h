// A second look at a novel in which no heading was found: is it in another encoding?
#pragma once

#include <cstddef>

namespace velloc
{

enum class EncodingGuess
{
    Gbk,   // nothing speaks against code page 936
    Utf8,  // a UTF-8 byte order mark over UTF-8, or valid UTF-8 with non-ASCII text
    Utf16, // a UTF-16 byte order mark
    Utf32, // a UTF-32 byte order mark, which no encoding of Velloc's reads
};

// How much of the novel's start the guess looks at.
inline constexpr std::size_t kEncodingGuessSample = std::size_t{64} << 10;

// Looks at the novel's first `size` bytes: kEncodingGuessSample of them, or the whole novel
// when it is shorter.
EncodingGuess GuessOtherEncoding(const unsigned char* bytes, std::size_t size);

} // namespace velloc
