// Telling UTF-8, UTF-16 and UTF-32 from code page 936 by the first bytes of the file.
#include "engine/text/encoding_guess.h"

#include "engine/text/decoder.h"
#include "engine/text/encoding_detection.h"
#include "engine/text/utf8_validation.h"

#include <string_view>

namespace velloc
{

EncodingGuess GuessOtherEncoding(const unsigned char* bytes, std::size_t size)
{
    if (StartsWithUtf32Mark(std::string_view(reinterpret_cast<const char*>(bytes), size)))
    {
        return EncodingGuess::Utf32;
    }
    // A UTF-8 mark counts only over bytes that are UTF-8: the check below, which it passes.
    if (size >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    {
        return EncodingGuess::Utf16;
    }
    // Valid UTF-8 with at least one multi-byte character. A sequence cut by the end of a full
    // sample does not count against it; cut by the end of the file, it is no character.
    Utf8Validation whole;
    whole.Feed(bytes, size);
    if (!whole.valid() || !whole.sawMultiByte())
    {
        return EncodingGuess::Gbk;
    }
    if (!whole.open() || size == kEncodingGuessSample)
    {
        return EncodingGuess::Utf8;
    }
    Utf8Validation before;
    before.Feed(bytes, size - Utf8Decoder().OpenTail(bytes, size));
    return before.sawMultiByte() ? EncodingGuess::Utf8 : EncodingGuess::Gbk;
}

} // namespace velloc
