// Keeping the suspects analysis' view of each chapter while a scan goes on.
#include "engine/run/chapter_flags_sink.h"

#include <algorithm>

#include <cstring>

namespace velloc
{

SuspectSink::SuspectSink(const HeadingPattern& keywords, std::string_view lineFeed)
    : m_keywords(keywords), m_lineFeed(lineFeed)
{
}

void SuspectSink::StartChapter(const ChapterStart& start)
{
    if (start.kind == HeadingKind::Volume)
    {
        return; // text of the chapter before, as it is without volumes
    }
    if (start.number == 0)
    {
        // Front matter: the whole novel is scanned again from its start.
        m_chapters.Truncate(0);
        if (m_headings != nullptr)
        {
            m_headings->clear();
        }
        m_previous.clear();
        m_inChapter = false;
        return;
    }
    const auto index = static_cast<std::size_t>(start.number - 1);
    if (index < m_chapters.size())
    {
        // Scanned again from this heading on: its judgement stands (the heading before it is
        // the same), its text is counted again.
        m_chapters.Truncate(index + 1);
        m_chapters.back().ClearBody();
        if (m_headings != nullptr)
        {
            m_headings->resize(index + 1);
            m_headings->back().lineBytes = 0;
        }
    }
    else
    {
        m_chapters.push_back(JudgeHeading(start.heading, m_previous, m_keywords));
        if (m_missedInside != nullptr &&
            std::binary_search(m_missedInside->begin(), m_missedInside->end(), start.line))
        {
            m_chapters.back().MarkMissedInside();
        }
        if (m_headings != nullptr)
        {
            m_headings->push_back({std::u16string(start.heading), 0});
        }
    }
    m_previous.assign(start.heading);
    m_inChapter = true;
    m_inHeadingLine = true;
    m_headingBytes = 0;
}

void SuspectSink::Take(const unsigned char* data, std::size_t size)
{
    if (!m_inChapter || size == 0)
    {
        return;
    }
    if (!m_inHeadingLine)
    {
        m_chapters.back().AddBody(size);
        return;
    }
    if (m_lineFeed.size() == 1)
    {
        if (const void* lf = std::memchr(data, '\n', size); lf != nullptr)
        {
            m_inHeadingLine = false;
            const std::size_t line =
                static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - data) + 1;
            CountHeadingLine(line);
            m_chapters.back().AddBody(size - line);
            return;
        }
        CountHeadingLine(size);
        return;
    }
    // UTF-16: the line ends at a unit 0x000A, counted in whole units from the line's start
    // (what comes before it in a chapter, a byte order mark or a CR unit, is whole units). A
    // unit may begin at the end of one piece and end in the next.
    std::size_t unitStart = 0; // the first byte of `data` that starts a unit
    if (m_headingBytes % 2 == 1)
    {
        const unsigned char unit[2] = {m_carry, data[0]};
        if (std::memcmp(unit, m_lineFeed.data(), 2) == 0)
        {
            m_inHeadingLine = false;
            CountHeadingLine(1);
            m_chapters.back().AddBody(size - 1);
            return;
        }
        unitStart = 1;
    }
    for (const unsigned char* p = data + unitStart; p < data + size;)
    {
        const auto* hit = static_cast<const unsigned char*>(
            std::memchr(p, '\n', static_cast<std::size_t>(data + size - p)));
        if (hit == nullptr)
        {
            break;
        }
        const auto at = static_cast<std::size_t>(hit - data);
        const std::size_t unit = at - (at - unitStart) % 2;
        if (unit + 2 <= size && std::memcmp(data + unit, m_lineFeed.data(), 2) == 0)
        {
            m_inHeadingLine = false;
            CountHeadingLine(unit + 2);
            m_chapters.back().AddBody(size - unit - 2);
            return;
        }
        p = hit + 1;
    }
    m_headingBytes += size;
    CountHeadingLine(size);
    m_carry = data[size - 1];
}

void SuspectSink::Write(const BlockRef&, const unsigned char* data, std::size_t size, bool,
                        unsigned char)
{
    Take(data, size);
}

void SuspectSink::WriteStatic(const unsigned char* data, std::size_t size)
{
    // The byte order mark that starts a chapter file is written before its heading line: it is
    // no part of the line, which as ordinary text would have none.
    const bool mark =
        m_headings != nullptr && m_inChapter && m_inHeadingLine &&
        m_headings->back().lineBytes == 0 && !m_byteOrderMark.empty() &&
        std::string_view(reinterpret_cast<const char*>(data), size) == m_byteOrderMark;
    Take(data, size);
    if (mark)
    {
        m_headings->back().lineBytes = 0;
    }
}

ChapterTally SuspectSink::Finish(std::int64_t found, std::optional<WriteFailure>&, std::int64_t)
{
    ChapterTally tally;
    tally.found = found;
    return tally;
}

} // namespace velloc
