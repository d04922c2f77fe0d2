// Telling UTF-8 and UTF-16 from code page 936 by the first bytes of the file.
#include "engine/text/encoding_guess.h"

#include <vector>

namespace velloc
{

EncodingGuess GuessOtherEncoding(ChapterTextReader& reader)
{
    constexpr std::size_t kSample = std::size_t{64} << 10;
    std::vector<unsigned char> bytes(kSample);
    const std::size_t size = reader.ReadAt(0, bytes.data(), bytes.size());
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        return EncodingGuess::Utf8;
    }
    if (size >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    {
        return EncodingGuess::Utf16;
    }
    // Valid UTF-8 with at least one multi-byte sequence; a sequence cut by the sample's end
    // does not count against it.
    bool nonAscii = false;
    std::size_t i = 0;
    while (i < size)
    {
        const unsigned char b = bytes[i];
        std::size_t length = 0;
        if (b < 0x80)
        {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF)
        {
            length = 2;
        }
        else if (b >= 0xE0 && b <= 0xEF)
        {
            length = 3;
        }
        else if (b >= 0xF0 && b <= 0xF4)
        {
            length = 4;
        }
        else
        {
            return EncodingGuess::Gbk;
        }
        for (std::size_t k = 1; k < length; ++k)
        {
            if (i + k >= size)
            {
                return nonAscii || size == kSample ? EncodingGuess::Utf8 : EncodingGuess::Gbk;
            }
            if ((bytes[i + k] & 0xC0) != 0x80)
            {
                return EncodingGuess::Gbk;
            }
        }
        nonAscii = true;
        i += length;
    }
    return nonAscii ? EncodingGuess::Utf8 : EncodingGuess::Gbk;
}

} // namespace velloc
