// The rule and the filter of a decided heading form.
#include "engine/heading/form_heading_rule.h"

#include <algorithm>

namespace velloc
{

HeadingKind FormHeadingRule::Classify(std::u16string_view line)
{
    const std::optional<HeadingFormMatch> match = MatchHeadingForm(line);
    if (!match)
    {
        return HeadingKind::None;
    }
    if (!m_forms.empty() &&
        std::find(m_forms.begin(), m_forms.end(), match->key.Packed()) == m_forms.end())
    {
        return HeadingKind::None;
    }
    return HeadingKind::Chapter;
}

bool DecidedLines::Keeps(std::int64_t line, std::u16string_view heading)
{
    if (!std::binary_search(m_lines.begin(), m_lines.end(), line))
    {
        return false;
    }
    return m_next == nullptr || m_next->Keeps(line, heading);
}

} // namespace velloc
