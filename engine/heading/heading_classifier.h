// Which lines of the novel are headings: at most twice the limit in units, and what the heading
// rule says of the decoded line. Works on a line's bytes, decoding only lines short enough to
// qualify, and judges a line too long to hold as its decoded units are handed to it in pieces
// (the scanner reads them), for any rule and decoder.
#pragma once

#include "engine/heading/heading_filter.h"
#include "engine/heading/heading_pattern.h"
#include "engine/heading/heading_rule.h"
#include "engine/text/decoder.h"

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
    // `rule` and `decoder` must outlive the classifier.
    HeadingClassifier(HeadingRule& rule, const Decoder& decoder, std::int32_t headingLimit);
    // The design's rule over `pattern` (copied), in code page 936.
    HeadingClassifier(const HeadingPattern& pattern, std::int32_t headingLimit);

    std::int64_t maxUnits() const { return m_maxUnits; }
    const Decoder& decoder() const { return m_decoder; }

    // A line of this many bytes has at least half as many units: beyond twice maxUnits no
    // decoding is needed to know it is too long.
    bool MayBeHeadingByBytes(std::uint64_t byteCount) const
    {
        return m_canMatch && byteCount <= m_maxBytes;
    }

    // The test on a decoded line; `line` (from 1, 0 when unknown) names it in undecided().
    bool IsHeading(std::u16string_view text, std::int64_t line = 0);

    // The test on a line's bytes (without line end). On true, decoded() holds the line.
    bool IsHeadingBytes(const unsigned char* bytes, std::size_t size, std::int64_t line = 0);
    std::u16string_view decoded() const { return {m_decoded.get(), m_decodedSize}; }

    // The kind of the last line that a test above found to be a heading.
    HeadingKind kind() const { return m_kind; }

    // The test on a line too long to hold, in pieces: BeginLine, then FeedLine with its decoded
    // units in order for as long as it returns true (false: the line is past the limit, no
    // heading, feed no more), then FinishLine, true when it is a heading of kind(). lineStart()
    // keeps enough of the line's first units for the chapter file's title. What is kept of the
    // line is the streaming matcher's state or at most kRuleWindowUnits units (for a rule that
    // needs the line itself), whatever the line's length and the limit.
    void BeginLine(std::int64_t line = 0);
    bool FeedLine(std::u16string_view units);
    bool FinishLine();
    std::u16string_view lineStart() const { return m_lineStart; }

    // The lines the rule could not decide within its bounds (taken as no heading).
    struct Undecided
    {
        std::int64_t count = 0;
        std::int64_t firstLine = 0;
        std::u16string firstText; // the first line's first units
        // Apart from them: the lines longer than kRuleWindowUnits whose start did not decide
        // them (taken as no heading too), and the first of them.
        std::int64_t beyondWindow = 0;
        std::int64_t firstBeyondLine = 0;
        std::u16string firstBeyondText;
    };
    const Undecided& undecided() const { return m_undecided; }

    // The user's last word on a heading the rule found at line `line`; `filter` (null: none)
    // must outlive the classifier.
    void SetFilter(HeadingFilter* filter) { m_filter = filter; }
    bool HasFilter() const { return m_filter != nullptr; }
    bool Keeps(std::int64_t line, std::u16string_view heading) const
    {
        return m_filter == nullptr || m_filter->Keeps(line, heading);
    }

private:
    void Prepare();
    HeadingKind Classify(std::u16string_view text, std::int64_t line);
    // Classify for a line whose first units are `text`, the whole line unless `cut`.
    HeadingKind Judge(std::u16string_view text, bool cut, std::int64_t line);
    void NoteUndecided(std::u16string_view text, std::int64_t line, bool beyondWindow);

    std::unique_ptr<HeadingRule> m_ownRule; // for the pattern constructor
    HeadingRule& m_rule;
    const Decoder& m_decoder;
    std::int64_t m_maxUnits;
    HeadingKind m_kind = HeadingKind::None;
    std::uint64_t m_maxBytes = 0;          // no line of more bytes has few enough units
    bool m_canMatch = false;               // false when no line within the limit can be a heading
    std::unique_ptr<char16_t[]> m_decoded; // grown to the longest candidate line, never filled
    std::size_t m_decodedCapacity = 0;
    std::size_t m_decodedSize = 0;
    std::unique_ptr<LineMatcher> m_streaming; // for long lines; made on first use
    bool m_streamingAsked = false;
    // The line being fed: its number, its units so far and what is kept of it.
    std::int64_t m_line = 0;
    std::int64_t m_lineUnits = 0;
    std::u16string m_lineStart; // the first units, for the title
    std::u16string m_window;    // the first units up to the window, for a rule without a matcher
    bool m_windowCut = false;   // the line went on past the window
    // The bytes of the rule's required texts. Where each character has one byte form, a line
    // whose bytes lack one of these lacks that text: it is refused without decoding, which is
    // what most body lines cost. A text with a unit the encoding lacks has none.
    std::vector<std::string> m_pieceBytes;
    HeadingFilter* m_filter = nullptr;
    Undecided m_undecided;
};

} // namespace velloc
