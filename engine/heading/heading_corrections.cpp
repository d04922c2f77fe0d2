// The user's corrections.
#include "engine/heading/heading_corrections.h"

#include "engine/heading/sentence_test.h"

#include <algorithm>

namespace velloc
{

HeadingCorrections::HeadingCorrections(std::vector<std::int64_t> notHeadingLines, bool strict,
                                       HeadingPattern keywords)
    : m_lines(std::move(notHeadingLines)), m_strict(strict), m_keywords(std::move(keywords))
{
    std::sort(m_lines.begin(), m_lines.end());
}

bool HeadingCorrections::Keeps(std::int64_t line, std::u16string_view heading)
{
    if (std::binary_search(m_lines.begin(), m_lines.end(), line))
    {
        return false;
    }
    return !(m_strict && ReadsLikeSentence(heading, m_keywords));
}

} // namespace velloc
