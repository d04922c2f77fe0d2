// Volume headings beside the chapter headings of another rule: a line that holds every volume
// keyword is a volume heading, unless the chapter rule takes it (a line such as "第一卷 第一章"
// starts a chapter, as it always did).
#pragma once

#include "engine/heading/heading_pattern.h"
#include "engine/heading/heading_rule.h"
#include "engine/heading/keyword_heading_rule.h"

#include <memory>

namespace velloc
{

class VolumeHeadingRule final : public HeadingRule
{
public:
    // `chapters` outlives the rule; `volumes` holds at least one piece.
    VolumeHeadingRule(HeadingRule& chapters, HeadingPattern volumes);

    HeadingKind Classify(std::u16string_view line) override;
    // The texts that both kinds of heading hold (for 第 章 and 第 卷, 第).
    const std::vector<std::u16string>& RequiredTexts() const override { return m_required; }
    bool CanMatchWithin(std::int64_t maxUnits) const override;
    // Null when the chapter rule streams no lines.
    std::unique_ptr<LineMatcher> StreamingMatcher() const override;

private:
    HeadingRule& m_chapters;
    KeywordHeadingRule m_volumes;
    std::vector<std::u16string> m_required;
};

} // namespace velloc
