// The split's own output: one txt file a chapter in the output folder, "N <title> .txt", written
// by worker threads while the scan goes on.
#pragma once

#include "engine/output/chapter_folder.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/chapter_sink.h"
#include "engine/output/parallel_chapter_writer.h"

#include <string>

namespace velloc
{

class TxtFolderSink final : public ChapterSink
{
public:
    // `folder` outlives the sink. `writers` threads write the files (see ParallelChapterWriter).
    TxtFolderSink(const ChapterFolder& folder, std::size_t writers) : m_writers(folder, writers) {}

    void StartChapter(const ChapterStart& start) override
    {
        m_name.clear(); // keeps its room: naming a chapter allocates nothing once it has grown
        AppendChapterFileName(m_name, start.number, start.heading);
        m_writers.StartChapter(start.number, m_name, start.offset);
    }
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous) override
    {
        m_writers.Write(block, data, size, convertLineEnds, previous);
    }
    void WriteStatic(const unsigned char* data, std::size_t size) override
    {
        m_writers.WriteStatic(data, size);
    }
    void Flush() override { m_writers.Flush(); }
    bool Failed() const override { return m_writers.Failed(); }
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow) override
    {
        return m_writers.Finish(found, failure, keepBelow);
    }
    void Stop() noexcept override { m_writers.Stop(); }

    // How many writer threads there are (fewer than asked when the system would not start
    // them).
    std::size_t writers() const { return m_writers.workers(); }

private:
    ParallelChapterWriter m_writers;
    std::u16string m_name;
};

} // namespace velloc
