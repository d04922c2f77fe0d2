// Which lines of the novel are headings: at most twice the limit in units, and every piece of
// the pattern present. Works on a line's bytes, decoding only lines short enough to qualify.
#pragma once

#include "engine/chapter_text_io.h"
#include "engine/heading_matcher.h"
#include "engine/heading_pattern.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

class HeadingClassifier
{
public:
    // `pattern` must outlive the classifier.
    HeadingClassifier(const HeadingPattern& pattern, std::int32_t headingLimit);

    std::int64_t maxUnits() const { return m_maxUnits; }

    // A line of this many bytes has at least half as many units: beyond twice maxUnits no
    // decoding is needed to know it is too long.
    bool MayBeHeadingByBytes(std::uint64_t byteCount) const
    {
        return m_canMatch && byteCount <= 2 * static_cast<std::uint64_t>(m_maxUnits);
    }

    // The test on a decoded line.
    bool IsHeading(std::u16string_view line);

    // The test on a line's bytes (without line end). On true, decoded() holds the line.
    bool IsHeadingBytes(const unsigned char* bytes, std::size_t size);
    std::u16string_view decoded() const { return {m_decoded.get(), m_decodedSize}; }

    // The test on a line that starts at `offset` in the novel and did not fit the reader's
    // window, read a second time in chunks; `firstUnits` receives enough of its start for the
    // chapter file title. Memory stays bounded whatever the line's length.
    bool IsLongLineHeading(ChapterTextReader& reader, std::uint64_t offset,
                           std::u16string& firstUnits);

private:
    const HeadingPattern& m_pattern;
    std::int64_t m_maxUnits;
    bool m_canMatch;                       // false when a piece is longer than any heading can be
    std::unique_ptr<char16_t[]> m_decoded; // grown to the longest candidate line, never filled
    std::size_t m_decodedCapacity = 0;
    std::size_t m_decodedSize = 0;
    // All pieces at once; made on first use for long lines, and at once for patterns with so
    // many distinct pieces that one search per piece would cost more than one pass.
    std::unique_ptr<StreamingHeadingMatcher> m_matcher;
    bool m_matchAllAtOnce = false; // use m_matcher for whole lines too
    // The code page 936 bytes of the pieces. Decoding and encoding back give the same bytes, so
    // a line whose bytes lack one of these lacks that piece: it is refused without decoding,
    // which is what most body lines cost. A piece with a unit the code page lacks has none.
    std::vector<std::string> m_pieceBytes;
};

} // namespace velloc
