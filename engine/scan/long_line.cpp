// Reading a long line in chunks for the heading test.
#include "engine/scan/long_line.h"

#include "engine/text/line_ends.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{
namespace
{

// The first line feed of `bytes` in the encoding whose line feed is `lineFeed`; in UTF-16 only
// a whole unit at an even offset counts.
const unsigned char* FindLineFeed(const unsigned char* bytes, std::size_t size,
                                  std::string_view lineFeed)
{
    if (lineFeed.size() == 1)
    {
        return static_cast<const unsigned char*>(std::memchr(bytes, '\n', size));
    }
    const auto first = static_cast<unsigned char>(lineFeed[0]);
    const auto second = static_cast<unsigned char>(lineFeed[1]);
    for (std::size_t i = 0; i + 1 < size; i += 2)
    {
        if (bytes[i] == first && bytes[i + 1] == second)
        {
            return bytes + i;
        }
    }
    return nullptr;
}

// Whether the `size` bytes end in a CR of that encoding.
bool EndsWithCr(const unsigned char* bytes, std::size_t size, std::string_view lineFeed)
{
    if (lineFeed.size() == 1)
    {
        return WithoutCr(bytes, size) != size;
    }
    return size >= 2 && IsUnitOf(bytes + size - 2, '\r', lineFeed[0] == '\0');
}

} // namespace

bool IsLongLineHeading(ChapterTextReader& reader, std::uint64_t offset,
                       HeadingClassifier& classifier, std::int64_t line)
{
    const Decoder& decoder = classifier.decoder();
    // Big enough for a whole heading candidate in one read when the limit is ordinary.
    const std::size_t kChunk = static_cast<std::size_t>(
        std::clamp<std::int64_t>(2 * classifier.maxUnits() + 4, 256, std::int64_t{64} << 10));
    classifier.BeginLine(line);
    // Room for a chunk after the bytes carried from the one before.
    std::vector<unsigned char> bytes(kChunk + decoder.MaxCharBytes());
    std::u16string units(bytes.size(), u'\0');
    std::size_t carried = 0; // the start of a character, or a CR, left from the previous chunk
    // In UTF-16 the chunks stay aligned on units: every read but the last fills an even chunk,
    // and what is carried is whole units.
    const std::string_view lineFeed = decoder.LineFeed();
    const std::size_t width = lineFeed.size();
    const bool endMarks = width == 1; // only the byte encodings end with a 0x1A mark
    bool ended = false;
    while (!ended)
    {
        std::size_t got = reader.ReadAt(offset, bytes.data() + carried, kChunk);
        offset += got;
        std::size_t size = carried + got;
        const unsigned char* lf = FindLineFeed(bytes.data(), size, lineFeed);
        if (lf != nullptr)
        {
            size = static_cast<std::size_t>(lf - bytes.data());
            if (EndsWithCr(bytes.data(), size, lineFeed))
            {
                size -= width; // the CR of CR LF is not part of the line
            }
            ended = true;
        }
        else if (got < kChunk || (endMarks && EndsInEndMark(bytes.data(), size)))
        {
            // Perhaps the end of the file, where a final 0x1A is the end mark: look once more.
            unsigned char probe = 0;
            if (reader.ReadAt(offset, &probe, 1) == 0)
            {
                if (endMarks && EndsInEndMark(bytes.data(), size))
                {
                    --size;
                }
                ended = true;
            }
        }
        // A lead byte at the end of a chunk may pair with the next chunk's first byte.
        std::size_t decodeSize = size;
        carried = 0;
        if (!ended && EndsWithCr(bytes.data(), decodeSize, lineFeed))
        {
            // It may be the CR of a CR LF whose LF starts the next chunk: decide then.
            carried = width;
            decodeSize -= width;
        }
        else if (!ended)
        {
            // Bytes that may begin a character completed by the next chunk.
            carried = decoder.OpenTail(bytes.data(), decodeSize);
            decodeSize -= carried;
        }
        const std::size_t produced = decoder.Decode(bytes.data(), decodeSize, units.data());
        if (!classifier.FeedLine(std::u16string_view(units.data(), produced)))
        {
            return false; // too long to be a heading: the rest need not be read
        }
        std::memmove(bytes.data(), bytes.data() + decodeSize, carried);
    }
    return classifier.FinishLine();
}

} // namespace velloc
