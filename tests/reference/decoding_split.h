// The reference split: every line read whole, decoded, tested and encoded back, on one thread,
// into chapter files opened one after another. It makes the same files as the engine's byte loop,
// slower and with lines held whole; tests and benchmarks check the byte loop against it.
#pragma once

#include "engine/heading/heading_classifier.h"
#include "engine/io/novel_reader.h"
#include "engine/output/chapter_folder.h"
#include "engine/output/chapter_writer.h"
#include "engine/run/run_host.h"
#include "engine/run/split_run.h"
#include "engine/scan/chapter_sink.h"
#include "engine/scan/line_loop.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velloc::reference
{

// Numbers from 1 and names chapter files. A number is used up by every heading, also one whose
// file then cannot be created.
class ChapterNamer
{
public:
    struct Name
    {
        std::int64_t number;
        std::u16string_view fileName; // valid until the next call of Next
    };
    explicit ChapterNamer(std::int64_t first = 1) : m_next(first) {}

    // `heading` needs to hold only the line's first 30 units.
    Name Next(std::u16string_view heading);

    std::int64_t found() const { return m_next - 1; }

private:
    std::int64_t m_next;
    std::u16string m_fileName;
};

// Chapter files opened one after another by the calling thread.
class ChapterFiles
{
public:
    ChapterFiles(const ChapterFolder& folder, ChapterTextWriter& writer);

    // A heading line starts the next chapter: the open file is closed, the next number is
    // used up and its file created.
    void StartChapter(std::u16string_view heading);

    bool IsOpen() const { return m_writer.IsOpen(); }
    ChapterTextWriter& writer() { return m_writer; }
    std::int64_t found() const { return m_namer.found(); }

    // Closes the last chapter file and tells what became of the chapters.
    ChapterTally Finish();

private:
    const ChapterFolder& m_folder;
    ChapterNamer m_namer;
    ChapterTextWriter& m_writer;
    ChapterTally m_tally;
};

// The line loop, one decoded line at a time.
LineLoopResult SplitLinesByDecoding(ChapterTextReader& reader, HeadingClassifier& classifier,
                                    const std::u16string& outputFolder);

// A whole run (checks, folder, messages) with that loop in place of the byte loop.
SplitOutcome RunSplitDecodingEveryLine(const SplitSettings& settings, RunHost& host);

} // namespace velloc::reference
