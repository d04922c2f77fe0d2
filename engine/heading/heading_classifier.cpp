// The heading test on bytes, on decoded lines and on lines streamed in chunks.
#include "engine/heading/heading_classifier.h"

#include "engine/heading/keyword_heading_rule.h"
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

bool ContainsBytes(const unsigned char* bytes, std::size_t size, const std::string& needle)
{
#if defined(__GLIBC__)
    return ::memmem(bytes, size, needle.data(), needle.size()) != nullptr;
#else
    return std::string_view(reinterpret_cast<const char*>(bytes), size).find(needle) !=
           std::string_view::npos;
#endif
}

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

HeadingClassifier::HeadingClassifier(HeadingRule& rule, const Decoder& decoder,
                                     std::int32_t headingLimit)
    : m_rule(rule), m_decoder(decoder), m_maxUnits(2 * static_cast<std::int64_t>(headingLimit))
{
    Prepare();
}

HeadingClassifier::HeadingClassifier(const HeadingPattern& pattern, std::int32_t headingLimit)
    : m_ownRule(std::make_unique<KeywordHeadingRule>(pattern)), m_rule(*m_ownRule),
      m_decoder(Cp936Decoder()), m_maxUnits(2 * static_cast<std::int64_t>(headingLimit))
{
    Prepare();
}

void HeadingClassifier::Prepare()
{
    m_canMatch = m_rule.CanMatchWithin(m_maxUnits);
    m_maxBytes = m_canMatch ? static_cast<std::uint64_t>(m_maxUnits) * m_decoder.MaxCharBytes() : 0;
    if (!m_canMatch || !m_decoder.HasSingleByteForms())
    {
        return;
    }
    for (const std::u16string& piece : m_rule.RequiredTexts())
    {
        std::string bytes;
        if (m_decoder.Encode(piece, bytes)) // a piece that no line can hold filters nothing
        {
            m_pieceBytes.push_back(std::move(bytes));
        }
    }
}

HeadingKind HeadingClassifier::Classify(std::u16string_view text, std::int64_t line)
{
    const HeadingKind kind = m_rule.Classify(text);
    if (kind == HeadingKind::None && m_rule.LastUndecided())
    {
        if (m_undecided.count++ == 0)
        {
            constexpr std::size_t kShown = 30;
            m_undecided.firstLine = line;
            m_undecided.firstText = text.substr(0, kShown);
        }
    }
    return kind;
}

bool HeadingClassifier::IsHeading(std::u16string_view text, std::int64_t line)
{
    if (!m_canMatch || static_cast<std::int64_t>(text.size()) > m_maxUnits)
    {
        return false;
    }
    m_kind = Classify(text, line);
    return m_kind != HeadingKind::None;
}

bool HeadingClassifier::IsHeadingBytes(const unsigned char* bytes, std::size_t size,
                                       std::int64_t line)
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
    m_decodedSize = m_decoder.Decode(bytes, size, m_decoded.get());
    return IsHeading(decoded(), line);
}

bool HeadingClassifier::IsLongLineHeading(ChapterTextReader& reader, std::uint64_t offset,
                                          std::u16string& firstUnits, std::int64_t line)
{
    constexpr std::size_t kTitleUnits = 30;
    // Big enough for a whole heading candidate in one read when the limit is ordinary.
    const std::size_t kChunk = static_cast<std::size_t>(
        std::clamp<std::int64_t>(2 * m_maxUnits + 4, 256, std::int64_t{64} << 10));
    if (!m_canMatch)
    {
        return false;
    }
    if (!m_streaming)
    {
        m_streaming = m_rule.StreamingMatcher();
    }
    if (m_streaming)
    {
        m_streaming->Reset();
    }
    std::u16string whole; // the line so far, for a rule that needs it whole (at most the limit)
    firstUnits.clear();
    // Room for a chunk after the bytes carried from the one before.
    std::vector<unsigned char> bytes(kChunk + m_decoder.MaxCharBytes());
    std::u16string units(bytes.size(), u'\0');
    std::size_t carried = 0; // the start of a character, or a CR, left from the previous chunk
    std::int64_t unitCount = 0;
    // In UTF-16 the chunks stay aligned on units: every read but the last fills an even chunk,
    // and what is carried is whole units.
    const std::string_view lineFeed = m_decoder.LineFeed();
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
            carried = m_decoder.OpenTail(bytes.data(), decodeSize);
            decodeSize -= carried;
        }
        const std::size_t produced = m_decoder.Decode(bytes.data(), decodeSize, units.data());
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
        if (m_streaming)
        {
            m_streaming->Feed(chunk);
        }
        else
        {
            whole.append(chunk);
        }
        std::memmove(bytes.data(), bytes.data() + decodeSize, carried);
    }
    m_kind = m_streaming ? m_streaming->Result() : Classify(whole, line);
    return m_kind != HeadingKind::None;
}

} // namespace velloc
