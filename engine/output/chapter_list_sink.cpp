// Listing the chapters of a scan: each chapter's file's name and size from the split's layout.
#include "engine/output/chapter_list_sink.h"

#include "engine/scan/line_scan.h"
#include "engine/text/line_ends.h"

#include <algorithm>

namespace velloc
{

std::uint64_t CountBareLineFeeds(const unsigned char* data, std::size_t size,
                                 unsigned char previous)
{
    // 64 bytes at a time: the LFs less those right after a CR (a CR at a chunk's end carries).
    std::uint64_t count = 0;
    std::uint64_t crBefore = previous == '\r' ? 1 : 0;
    std::size_t i = 0;
    for (; i + kScanChunk <= size; i += kScanChunk)
    {
        const std::uint64_t lf = ByteMask(data + i, '\n');
        const std::uint64_t cr = ByteMask(data + i, '\r');
        count += BitCount(lf & ~((cr << 1) | crBefore));
        crBefore = cr >> (kScanChunk - 1);
    }
    unsigned char before = i > 0 ? data[i - 1] : previous;
    for (; i < size; ++i)
    {
        count += data[i] == '\n' && before != '\r' ? 1 : 0;
        before = data[i];
    }
    return count;
}

void ChapterListSink::StartChapter(const ChapterStart& start)
{
    if (start.kind != HeadingKind::Volume)
    {
        // A volume line is no row of its own: the layout puts it into a chapter's file.
        ListedChapter chapter;
        chapter.line = start.line;
        chapter.offset = start.offset;
        chapter.front = start.number == 0;
        m_chapters.push_back(std::move(chapter));
    }
    m_layout.StartChapter(start);
}

void ChapterListSink::Write(const BlockRef& block, const unsigned char* data, std::size_t size,
                            bool convertLineEnds, unsigned char previous)
{
    m_layout.Write(block, data, size, convertLineEnds, previous);
}

void ChapterListSink::WriteStatic(const unsigned char* data, std::size_t size)
{
    m_layout.WriteStatic(data, size);
}

void ChapterListSink::Measure::StartFile(const ChapterFile& file)
{
    ListedChapter& chapter = m_sink.m_chapters.back();
    chapter.number = file.number;
    chapter.padWidth = file.padWidth;
    chapter.fileName.assign(file.name);
    chapter.folderUnits = file.folderUnits;
    m_sink.m_anyFile = true;
}

void ChapterListSink::Measure::Write(const BlockRef&, const unsigned char* data, std::size_t size,
                                     bool convertLineEnds, unsigned char previous)
{
    if (m_sink.m_anyFile)
    {
        m_sink.m_chapters.back().size +=
            size + (convertLineEnds ? CountBareLineFeeds(data, size, previous) : 0);
    }
}

void ChapterListSink::Measure::WriteStatic(const unsigned char*, std::size_t size)
{
    if (m_sink.m_anyFile)
    {
        m_sink.m_chapters.back().size += size;
    }
}

ChapterTally ChapterListSink::Finish(std::int64_t found, std::optional<WriteFailure>&,
                                     std::int64_t keepBelow)
{
    const TxtLayout::FileCount files = m_layout.Finish(found, keepBelow);
    if (files.keepBelow > 0)
    {
        // Files are indexed from 1 in the order of the chapters.
        const auto kept = static_cast<std::size_t>(files.keepBelow - 1);
        m_chapters.resize(std::min(m_chapters.size(), kept));
        found = std::min(found, m_layout.ChapterOfIndex(files.keepBelow) - 1);
    }
    ChapterTally tally;
    tally.found = found;
    tally.written = static_cast<std::int64_t>(m_chapters.size());
    return tally;
}

} // namespace velloc
