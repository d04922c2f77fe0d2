// A sink that writes nothing and keeps, for every chapter of a scan, what the suspects analysis
// needs (chapter_flags.h): the list's and the split's alike, so that both judge the same
// chapters by the same bytes. It sits beside the run's own sink, before any conversion: sizes
// are bytes of the novel, whatever the chapter files are written in.
#pragma once

#include "engine/heading/heading_pattern.h"
#include "engine/run/chapter_flags.h"
#include "engine/scan/chapter_sink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

class SuspectSink final : public ChapterSink
{
public:
    // `keywords` (the settings' keyword pieces) outlive the sink; `lineFeed` is the bytes of a
    // line feed in the novel's encoding (Decoder::LineFeed), which ends a heading line.
    SuspectSink(const HeadingPattern& keywords, std::string_view lineFeed);

    // Chapters are numbered from 1 in a scan: a number the sink has seen already is a second
    // scan that writes on from that chapter (after a full disk), and the chapters from it on
    // are kept anew. Front matter and volume lines are no chapters of their own: a volume
    // line's bytes belong to the chapter before it.
    void StartChapter(const ChapterStart& start) override;
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous) override;
    void WriteStatic(const unsigned char* data, std::size_t size) override;
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow) override;

    // The heading lines (sorted) whose chapters likely hide a missed heading (--auto-headings);
    // null: none. Must outlive the sink.
    void SetMissedInside(const std::vector<std::int64_t>* lines) { m_missedInside = lines; }

    // For a list: keeps every chapter's heading and the bytes of its line (KeptHeading), which
    // a split with headings made ordinary text needs to be foreseen. `byteOrderMark` is the one
    // the scan writes at the start of each chapter (ScanOptions). Null: none kept (a split).
    // Both must outlive the sink.
    void KeepHeadings(std::vector<KeptHeading>* headings, std::string_view byteOrderMark)
    {
        m_headings = headings;
        m_byteOrderMark = byteOrderMark;
    }

    // Chapter 1 first; 16 bytes a chapter.
    SuspectChapters& chapters() { return m_chapters; }

private:
    void Take(const unsigned char* data, std::size_t size);
    // `size` more bytes of the chapter's heading line.
    void CountHeadingLine(std::size_t size)
    {
        if (m_headings != nullptr)
        {
            m_headings->back().lineBytes += size;
        }
    }

    const HeadingPattern& m_keywords;
    const std::vector<std::int64_t>* m_missedInside = nullptr;
    std::vector<KeptHeading>* m_headings = nullptr;
    std::string_view m_byteOrderMark;
    const std::string_view m_lineFeed;
    SuspectChapters m_chapters;
    std::u16string m_previous;        // the last chapter's heading, for the next one's judgement
    bool m_inChapter = false;         // the bytes belong to a chapter (not to front matter, nor
                                      // to a volume line before the first chapter)
    bool m_inHeadingLine = false;     // the chapter's heading line has not ended yet
    std::uint64_t m_headingBytes = 0; // of the heading line so far: where its units stand
    unsigned char m_carry = 0;        // the last of them, which may begin a unit
};

} // namespace velloc
