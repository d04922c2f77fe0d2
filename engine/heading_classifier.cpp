// The heading test on bytes, on decoded lines and on lines streamed in chunks.
#include "engine/heading_classifier.h"

#include "engine/cp936.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{
namespace
{

bool ContainsBytes(const unsigned char* bytes, std::size_t size, const std::string& needle)
{
#if defined(__GLIBC__)
    return ::memmem(bytes, size, needle.data(), needle.size()) != nullptr;
#else
    return std::string_view(reinterpret_cast<const char*>(bytes), size).find(needle) !=
           std::string_view::npos;
#endif
}

// The code page 936 bytes of `piece`; false when the code page lacks one of its units.
bool EncodePiece(std::u16string_view piece, std::string& bytes)
{
    for (const char16_t unit : piece)
    {
        unsigned char encoded[2];
        const std::size_t count = cp936::EncodeUnit(unit, encoded);
        if (count == 0)
        {
            return false;
        }
        bytes.append(reinterpret_cast<const char*>(encoded), count);
    }
    return true;
}

} // namespace

HeadingClassifier::HeadingClassifier(const HeadingPattern& pattern, std::int32_t headingLimit)
    : m_pattern(pattern), m_maxUnits(2 * static_cast<std::int64_t>(headingLimit)),
      m_canMatch(m_maxUnits >= 0)
{
    for (const std::u16string& piece : pattern.pieces)
    {
        if (static_cast<std::int64_t>(piece.size()) > m_maxUnits)
        {
            m_canMatch = false;
        }
    }
    constexpr std::size_t kPiecesSearchedOneByOne = 8;
    if (m_canMatch && pattern.pieces.size() > kPiecesSearchedOneByOne)
    {
        m_matcher = std::make_unique<StreamingHeadingMatcher>(pattern);
        m_matchAllAtOnce = true;
    }
    if (!m_canMatch || pattern.pieces.size() > kPiecesSearchedOneByOne)
    {
        return;
    }
    for (const std::u16string& piece : pattern.pieces)
    {
        std::string bytes;
        if (EncodePiece(piece, bytes)) // a piece that no line can hold filters nothing
        {
            m_pieceBytes.push_back(std::move(bytes));
        }
    }
}

bool HeadingClassifier::IsHeading(std::u16string_view line)
{
    if (!m_canMatch || static_cast<std::int64_t>(line.size()) > m_maxUnits)
    {
        return false;
    }
    return m_matchAllAtOnce ? m_matcher->Matches(line) : IsHeadingLine(m_pattern, line);
}

bool HeadingClassifier::IsHeadingBytes(const unsigned char* bytes, std::size_t size)
{
    if (!MayBeHeadingByBytes(size))
    {
        return false;
    }
    for (const std::string& piece : m_pieceBytes)
    {
        if (!ContainsBytes(bytes, size, piece))
        {
            return false;
        }
    }
    if (size > m_decodedCapacity)
    {
        m_decodedCapacity = std::max(size, 2 * m_decodedCapacity);
        m_decoded.reset(new char16_t[m_decodedCapacity]);
    }
    m_decodedSize = cp936::Decode(bytes, size, m_decoded.get());
    return IsHeading(decoded());
}

bool HeadingClassifier::IsLongLineHeading(ChapterTextReader& reader, std::uint64_t offset,
                                          std::u16string& firstUnits)
{
    constexpr std::size_t kTitleUnits = 30;
    // Big enough for a whole heading candidate in one read when the limit is ordinary.
    const std::size_t kChunk = static_cast<std::size_t>(
        std::clamp<std::int64_t>(2 * m_maxUnits + 4, 256, std::int64_t{64} << 10));
    if (!m_canMatch)
    {
        return false;
    }
    if (!m_matcher)
    {
        m_matcher = std::make_unique<StreamingHeadingMatcher>(m_pattern);
    }
    m_matcher->Reset();
    firstUnits.clear();
    std::vector<unsigned char> bytes(kChunk + 1);
    std::u16string units(kChunk + 1, u'\0');
    std::size_t carried = 0; // a lead byte or a CR left from the previous chunk
    std::int64_t unitCount = 0;
    bool ended = false;
    while (!ended)
    {
        std::size_t got = reader.ReadAt(offset, bytes.data() + carried, kChunk);
        offset += got;
        std::size_t size = carried + got;
        const auto* lf = static_cast<const unsigned char*>(std::memchr(bytes.data(), '\n', size));
        if (lf != nullptr)
        {
            size = static_cast<std::size_t>(lf - bytes.data());
            if (size > 0 && bytes[size - 1] == '\r')
            {
                --size; // the CR of CR LF is not part of the line
            }
            ended = true;
        }
        else if (got < kChunk || bytes[size - 1] == 0x1A)
        {
            // Perhaps the end of the file, where a final 0x1A is the end mark: look once more.
            unsigned char probe = 0;
            if (reader.ReadAt(offset, &probe, 1) == 0)
            {
                if (size > 0 && bytes[size - 1] == 0x1A)
                {
                    --size;
                }
                ended = true;
            }
        }
        // A lead byte at the end of a chunk may pair with the next chunk's first byte.
        std::size_t decodeSize = size;
        carried = 0;
        if (!ended && decodeSize > 0 && bytes[decodeSize - 1] == '\r')
        {
            // It may be the CR of a CR LF whose LF starts the next chunk: decide then.
            carried = 1;
            --decodeSize;
        }
        else if (!ended && decodeSize > 0 && cp936::IsLeadByte(bytes[decodeSize - 1]))
        {
            // Only a lead byte that is not itself the second half of a pair is carried: count
            // the run of lead bytes before it; pairs consume them two by two.
            std::size_t run = 0;
            while (run < decodeSize && cp936::IsLeadByte(bytes[decodeSize - 1 - run]))
            {
                ++run;
            }
            if (run % 2 == 1)
            {
                carried = 1;
                --decodeSize;
            }
        }
        const std::size_t produced = cp936::Decode(bytes.data(), decodeSize, units.data());
        unitCount += static_cast<std::int64_t>(produced);
        if (unitCount > m_maxUnits)
        {
            return false;
        }
        const std::u16string_view chunk(units.data(), produced);
        if (firstUnits.size() < kTitleUnits)
        {
            firstUnits.append(chunk.substr(0, kTitleUnits - firstUnits.size()));
        }
        m_matcher->Feed(chunk);
        if (carried == 1)
        {
            bytes[0] = bytes[decodeSize];
        }
    }
    return m_matcher->AllFound();
}

} // namespace velloc
