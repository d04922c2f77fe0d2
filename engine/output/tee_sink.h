// Two sinks fed by one scan: the run's own and one beside it (a book beside the chapter files,
// the suspects' view of the chapters). The first's failure stops the scan and reaches the
// second, which then writes nothing of its own.
#pragma once

#include "engine/output/chapter_sink.h"

namespace velloc
{

class TeeSink final : public ChapterSink
{
public:
    TeeSink(ChapterSink& first, ChapterSink& second) : m_first(first), m_second(second) {}

    void StartChapter(const ChapterStart& start) override
    {
        m_first.StartChapter(start);
        m_second.StartChapter(start);
    }
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous) override
    {
        m_first.Write(block, data, size, convertLineEnds, previous);
        m_second.Write(block, data, size, convertLineEnds, previous);
    }
    void WriteStatic(const unsigned char* data, std::size_t size) override
    {
        m_first.WriteStatic(data, size);
        m_second.WriteStatic(data, size);
    }
    void Flush() override
    {
        m_first.Flush();
        m_second.Flush();
    }
    bool Failed() const override { return m_first.Failed() || m_second.Failed(); }
    // The first sink's tally. The second finishes after it, seeing its failure, and is told the
    // run was cut short (keepBelow 1) when the first failed.
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow) override
    {
        ChapterTally tally = m_first.Finish(found, failure, keepBelow);
        std::optional<WriteFailure> secondFailure;
        (void)m_second.Finish(found, secondFailure, failure ? 1 : keepBelow);
        return tally;
    }
    void Stop() noexcept override
    {
        m_first.Stop();
        m_second.Stop();
    }

private:
    ChapterSink& m_first;
    ChapterSink& m_second;
};

} // namespace velloc
