// The design's rule: a heading holds every piece of the keyword text.
#pragma once

#include "engine/heading/heading_matcher.h"
#include "engine/heading/heading_pattern.h"
#include "engine/heading/heading_rule.h"

#include <memory>

namespace velloc
{

class KeywordHeadingRule final : public HeadingRule
{
public:
    explicit KeywordHeadingRule(HeadingPattern pattern);

    HeadingKind Classify(std::u16string_view line) override;
    const std::vector<std::u16string>& RequiredTexts() const override { return m_required; }
    bool CanMatchWithin(std::int64_t maxUnits) const override;
    // Shares the rule's state when the pattern is large: one streaming matcher at a time.
    std::unique_ptr<LineMatcher> StreamingMatcher() const override;

    const HeadingPattern& pattern() const { return m_pattern; }

private:
    HeadingPattern m_pattern;
    std::vector<std::u16string> m_required;
    // All pieces at once, for patterns with so many pieces that one search per piece would
    // cost more than one pass.
    std::unique_ptr<StreamingHeadingMatcher> m_matcher;
};

} // namespace velloc
