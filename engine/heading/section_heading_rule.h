// The headings of the unnumbered parts of a novel: 序章, 楔子, 尾声, 番外, 完本感言 … and their
// bracketed forms (【序章】, [番外]).
#pragma once

#include "engine/heading/heading_rule.h"

namespace velloc
{

// A line is a section heading when, after leading spaces and one opening bracket, it starts with
// one of the section words and the word ends there: the line ends, or a space, punctuation, a
// closing bracket, 篇 or a numeral follows (番外一, 番外篇, 尾声：归来), not a character that runs
// on into a sentence (后记得). The scanner's length limit keeps such lines short.
class SectionHeadingRule final : public HeadingRule
{
public:
    HeadingKind Classify(std::u16string_view line) override;
    const std::vector<std::u16string>& RequiredTexts() const override { return m_none; }
    bool CanMatchWithin(std::int64_t maxUnits) const override { return maxUnits >= 2; }
    // Keeps a few units after the leading spaces: all that Classify looks at.
    std::unique_ptr<LineMatcher> StreamingMatcher() const override;
    std::optional<HeadingKind> ClassifyStart(std::u16string_view start) override;

private:
    std::vector<std::u16string> m_none;
};

// The headings of any of `rules`, tried in order (the first kind other than None wins).
class AnyHeadingRule final : public HeadingRule
{
public:
    explicit AnyHeadingRule(std::vector<std::unique_ptr<HeadingRule>> rules);

    HeadingKind Classify(std::u16string_view line) override;
    // None: a line may be a heading of one rule without the texts of another.
    const std::vector<std::u16string>& RequiredTexts() const override { return m_none; }
    bool CanMatchWithin(std::int64_t maxUnits) const override;
    bool LastUndecided() const override { return m_undecided; }
    // One matcher of each rule, fed alike; null unless every rule has one.
    std::unique_ptr<LineMatcher> StreamingMatcher() const override;
    // The first rule that decides a heading, unless a rule before it could not decide.
    std::optional<HeadingKind> ClassifyStart(std::u16string_view start) override;

private:
    std::vector<std::unique_ptr<HeadingRule>> m_rules;
    bool m_undecided = false;
    std::vector<std::u16string> m_none;
};

} // namespace velloc
