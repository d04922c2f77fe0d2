// The user's corrections.
#include "engine/heading/heading_corrections.h"

#include "engine/heading/chapter_number.h"
#include "engine/heading/sentence_test.h"

#include <algorithm>

namespace velloc
{

// Takes ownership of the line list; `keywords` is held by reference, not copied.
HeadingCorrections::HeadingCorrections(std::vector<std::int64_t> notHeadingLines, bool strict,
                                       const HeadingPattern& keywords)
    : m_lines(std::move(notHeadingLines)), m_strict(strict), m_keywords(keywords)
{
    // Sorted once here so that Keeps can use binary_search; duplicate line numbers do no harm to
    // that search.
    std::sort(m_lines.begin(), m_lines.end());
}

bool HeadingCorrections::Keeps(std::int64_t line, std::u16string_view heading)
{
    if (std::binary_search(m_lines.begin(), m_lines.end(), line))
    {
        return false;
    }
    // Lines arrive in rising order within one scan. A line at or before the last one means a new
    // scan, so the numbering starts over, while the answers saved in m_sentences stay.
    if (line <= m_lastLine)
    {
        m_lastNumber = -1; // asked again from an earlier line: another scan
        m_unnumbered = 0;
    }
    m_lastLine = line;
    const std::optional<std::int64_t> number = ReadChapterNumber(heading);
    bool keep = true;
    if (m_strict && ReadsLikeSentence(heading, m_keywords))
    {
        const auto asked = std::lower_bound(m_sentences.begin(), m_sentences.end(),
                                            std::pair<std::int64_t, bool>(line, false));
        if (asked != m_sentences.end() && asked->first == line)
        {
            keep = asked->second;
        }
        else
        {
            // With no number kept yet, only a number of at most 1 passes. After 第33章 and one
            // unnumbered heading (m_unnumbered 1), the window is 34 to 35, so 第34章 or 第35章 is
            // kept. 第33章 again or 第36章 is refused, and so is a line with no number.
            keep = number && (m_lastNumber < 0 ? *number <= 1
                                               : *number > m_lastNumber &&
                                                     *number <= m_lastNumber + 1 + m_unnumbered);
            // Inserting at the lower_bound position keeps m_sentences sorted by line, so a later
            // scan gets the first answer back for that line.
            m_sentences.insert(asked, {line, keep});
        }
    }
    if (keep && number)
    {
        m_lastNumber = *number;
        m_unnumbered = 0;
    }
    else if (keep)
    {
        // Each unnumbered heading kept widens by one the range of numbers the next sentence-like
        // heading may take.
        ++m_unnumbered; // a heading without a number holds one
    }
    return keep;
}

} // namespace velloc
