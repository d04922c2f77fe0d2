// Listing the chapters of a scan.
#include "engine/output/chapter_list_sink.h"

#include "engine/output/chapter_naming.h"
#include "engine/text/line_ends.h"

#include <algorithm>
#include <cstring>

namespace velloc
{

void ChapterListSink::StartChapter(const ChapterStart& start)
{
    ListedChapter chapter;
    chapter.number = start.number;
    AppendChapterFileName(chapter.fileName, start.number, start.heading);
    chapter.line = start.line;
    chapter.offset = start.offset;
    chapter.heading = start.heading;
    m_chapters.push_back(std::move(chapter));
    m_inHeadingLine = true;
}

void ChapterListSink::Write(const BlockRef&, const unsigned char* data, std::size_t size,
                            bool convertLineEnds, unsigned char previous)
{
    if (m_chapters.empty())
    {
        return;
    }
    std::uint64_t added = 0;
    if (convertLineEnds)
    {
        for (std::size_t i = 0; i < size; ++i)
        {
            if (IsBareLf(data, i, previous))
            {
                ++added; // the CR that the file gets before this LF
            }
        }
    }
    ListedChapter& chapter = m_chapters.back();
    chapter.size += size + added;
    std::size_t body = size;
    if (m_inHeadingLine)
    {
        const void* lf = std::memchr(data, '\n', size);
        body =
            lf == nullptr
                ? 0
                : size - 1 - static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - data);
        m_inHeadingLine = lf == nullptr;
    }
    chapter.bodySize += body;
}

void ChapterListSink::WriteStatic(const unsigned char* data, std::size_t size)
{
    if (m_chapters.empty())
    {
        return;
    }
    m_chapters.back().size += size;
    if (m_inHeadingLine)
    {
        m_inHeadingLine = std::memchr(data, '\n', size) == nullptr;
    }
    else
    {
        m_chapters.back().bodySize += size;
    }
}

ChapterTally ChapterListSink::Finish(std::int64_t found, std::optional<WriteFailure>&,
                                     std::int64_t keepBelow)
{
    if (keepBelow > 0)
    {
        m_chapters.erase(std::remove_if(m_chapters.begin(), m_chapters.end(),
                                        [&](const ListedChapter& c)
                                        { return c.number >= keepBelow; }),
                         m_chapters.end());
        found = std::min(found, keepBelow - 1);
    }
    ChapterTally tally;
    tally.found = found;
    tally.written = static_cast<std::int64_t>(m_chapters.size());
    return tally;
}

} // namespace velloc
