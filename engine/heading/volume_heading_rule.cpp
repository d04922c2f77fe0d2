// The volume rule over a chapter rule.
#include "engine/heading/volume_heading_rule.h"

#include <algorithm>
#include <utility>

namespace velloc
{
namespace
{

// The chapter result wins whenever it is not None, whatever kind it holds; otherwise any non-None
// volume result is reported as Volume, so a volume line can never come out as Chapter.
HeadingKind Combine(HeadingKind chapter, HeadingKind volume)
{
    if (chapter != HeadingKind::None)
    {
        return chapter;
    }
    return volume != HeadingKind::None ? HeadingKind::Volume : HeadingKind::None;
}

// Streams one line into both matchers at once, so Reset, Feed and Result always act on both alike
// and Result needs no second pass over the line.
class VolumeLineMatcher final : public LineMatcher
{
public:
    VolumeLineMatcher(std::unique_ptr<LineMatcher> chapters, std::unique_ptr<LineMatcher> volumes)
        : m_chapters(std::move(chapters)), m_volumes(std::move(volumes))
    {
    }
    void Reset() override
    {
        m_chapters->Reset();
        m_volumes->Reset();
    }
    void Feed(std::u16string_view units) override
    {
        m_chapters->Feed(units);
        m_volumes->Feed(units);
    }
    HeadingKind Result() const override
    {
        return Combine(m_chapters->Result(), m_volumes->Result());
    }

private:
    std::unique_ptr<LineMatcher> m_chapters;
    std::unique_ptr<LineMatcher> m_volumes;
};

} // namespace

VolumeHeadingRule::VolumeHeadingRule(HeadingRule& chapters, HeadingPattern volumes)
    : m_chapters(chapters), m_volumes(std::move(volumes))
{
    // A text is required of every heading only when each kind requires it. A rule that names no
    // required text (a large pattern) leaves none: the filter would then refuse true headings.
    const std::vector<std::u16string>& chapterTexts = m_chapters.RequiredTexts();
    const std::vector<std::u16string>& volumeTexts = m_volumes.RequiredTexts();
    // Keeps the chapter rule's order and skips repeats: chapter texts {第, 章} with volume texts {第,
    // 卷} leave m_required as {第}.
    for (const std::u16string& text : chapterTexts)
    {
        if (std::find(volumeTexts.begin(), volumeTexts.end(), text) != volumeTexts.end() &&
            std::find(m_required.begin(), m_required.end(), text) == m_required.end())
        {
            m_required.push_back(text);
        }
    }
}

HeadingKind VolumeHeadingRule::Classify(std::u16string_view line)
{
    const HeadingKind chapter = m_chapters.Classify(line);
    if (chapter != HeadingKind::None)
    {
        return chapter;
    }
    // Here chapter is None, so Combine turns any non-None volume kind into Volume.
    return Combine(chapter, m_volumes.Classify(line));
}

bool VolumeHeadingRule::CanMatchWithin(std::int64_t maxUnits) const
{
    // A line of either kind is a heading, so one rule that fits within maxUnits is enough.
    return m_chapters.CanMatchWithin(maxUnits) || m_volumes.CanMatchWithin(maxUnits);
}

std::unique_ptr<LineMatcher> VolumeHeadingRule::StreamingMatcher() const
{
    // A chapter rule without a streaming matcher leaves the whole rule without one, since the
    // chapter kind must be decided first.
    std::unique_ptr<LineMatcher> chapters = m_chapters.StreamingMatcher();
    if (!chapters)
    {
        return nullptr;
    }
    return std::make_unique<VolumeLineMatcher>(std::move(chapters), m_volumes.StreamingMatcher());
}

} // namespace velloc
