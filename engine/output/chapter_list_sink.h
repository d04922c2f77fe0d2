// A sink that writes nothing and lists the chapters: what a split with the same settings would
// write, chapter by chapter.
#pragma once

#include "engine/output/chapter_sink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velloc
{

struct ListedChapter
{
    std::int64_t number = 0;
    std::u16string fileName; // as the chapter's file would be named
    std::int64_t line = 0;   // of the heading, from 1
    std::uint64_t offset = 0;
    std::uint64_t size = 0;     // bytes of the chapter's file, line ends as CR LF
    std::u16string heading;     // the heading line's first units, at least 30 (all of a short line)
    std::uint64_t bodySize = 0; // bytes of the novel after the heading line's end, to the next
};

class ChapterListSink final : public ChapterSink
{
public:
    void StartChapter(const ChapterStart& start) override;
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous) override;
    void WriteStatic(const unsigned char* data, std::size_t size) override;
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow) override;

    // The chapters in number order. Grows with their number: about 100 bytes a chapter.
    const std::vector<ListedChapter>& chapters() const { return m_chapters; }

private:
    std::vector<ListedChapter> m_chapters;
    bool m_inHeadingLine = false; // the current chapter's heading line has not ended yet
};

} // namespace velloc
