// Telling UTF-8, UTF-16 and UTF-32 from code page 936 by the first bytes of the file.
#include "engine/text/encoding_guess.h"

#include "engine/text/decoder.h"
#include "engine/text/encoding_detection.h"
#include "engine/text/utf8_validation.h"

#include <vector>

namespace velloc
{

EncodingGuess GuessOtherEncoding(ChapterTextReader& reader)
{
    constexpr std::size_t kSample = std::size_t{64} << 10;
    std::vector<unsigned char> bytes(kSample);
    const std::size_t size = reader.ReadAt(0, bytes.data(), bytes.size());
    if (StartsWithUtf32Mark(std::string_view(reinterpret_cast<const char*>(bytes.data()), size)))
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
    whole.Feed(bytes.data(), size);
    if (!whole.valid() || !whole.sawMultiByte())
    {
        return EncodingGuess::Gbk;
    }
    if (!whole.open() || size == kSample)
    {
        return EncodingGuess::Utf8;
    }
    Utf8Validation before;
    before.Feed(bytes.data(), size - Utf8Decoder().OpenTail(bytes.data(), size));
    return before.sawMultiByte() ? EncodingGuess::Utf8 : EncodingGuess::Gbk;
}

} // namespace velloc
