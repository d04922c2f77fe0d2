// What makes a line a heading. A rule sees decoded text only; the scanner decides which lines
// are short enough to be candidates and reads the long ones for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

enum class HeadingKind
{
    None,    // body text
    Chapter, // starts a chapter
    Volume,  // starts a volume (rules that know volumes)
};

// A test on a line that arrives in pieces, for lines too long to hold whole.
class LineMatcher
{
public:
    virtual ~LineMatcher() = default;
    virtual void Reset() = 0;
    virtual void Feed(std::u16string_view units) = 0;
    virtual HeadingKind Result() const = 0;
};

// The most units of one line that a rule without a streaming matcher is handed whole. A
// candidate can only be longer with a limit over half a million; it is then judged on its first
// kRuleWindowUnits units (HeadingRule::ClassifyStart), so that no limit makes a run hold a whole
// long line. 2 MiB of units: more than any block of the scan decodes to, so that at the default
// block size only lines that span blocks ever reach it.
inline constexpr std::size_t kRuleWindowUnits = std::size_t{1} << 20;

class HeadingRule
{
public:
    virtual ~HeadingRule() = default;

    // The kind of a candidate line (no line end; at most the limit's units).
    virtual HeadingKind Classify(std::u16string_view line) = 0;

    // Texts that every heading of the rule holds: a line lacking one of them is none. Empty
    // when the rule names no such texts (or checking them one by one would cost more than it
    // saves).
    virtual const std::vector<std::u16string>& RequiredTexts() const = 0;

    // False when no line of at most `maxUnits` units can be a heading.
    virtual bool CanMatchWithin(std::int64_t maxUnits) const = 0;

    // True when the last Classify could not decide within the rule's own bounds (an expression
    // that took too many steps): the line was taken as no heading, and the run reports it.
    virtual bool LastUndecided() const { return false; }

    // A matcher for lines that arrive in pieces; null when the rule needs whole lines.
    virtual std::unique_ptr<LineMatcher> StreamingMatcher() const { return nullptr; }

    // For a rule without a streaming matcher: the kind of a candidate longer than
    // kRuleWindowUnits from its first kRuleWindowUnits units (`start`; the line goes on after
    // them, and its end is not seen). Nothing when the rest of the line could change the answer:
    // the line is then taken as no heading, and the run reports it. A rule that looks at a
    // line's start only answers as Classify would on the whole line.
    virtual std::optional<HeadingKind> ClassifyStart(std::u16string_view /*start*/)
    {
        return std::nullopt;
    }
};

} // namespace velloc
