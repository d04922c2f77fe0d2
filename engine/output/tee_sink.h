// Two sinks fed by one scan: the run's own and one beside it (a book beside the chapter files,
// the suspects' view of the chapters). The first's failure stops the scan and reaches the
// second, which then writes nothing of its own. The second's failure stops the scan too: the
// first is then cut short at the chapter in progress, as by a cancel, so that no chapter file
// stays behind incomplete, and the second's error is what the run reports.
#pragma once

#include "engine/io/file_error.h"
#include "engine/output/output_texts.h"
#include "engine/scan/chapter_sink.h"
#include "engine/text/format_text.h"

#include <exception>

namespace velloc
{

class TeeSink final : public ChapterSink
{
public:
    TeeSink(ChapterSink& first, ChapterSink& second) : m_first(first), m_second(second) {}

    void StartChapter(const ChapterStart& start) override
    {
        m_first.StartChapter(start);
        Second([&] { m_second.StartChapter(start); });
    }
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous) override
    {
        m_first.Write(block, data, size, convertLineEnds, previous);
        Second([&] { m_second.Write(block, data, size, convertLineEnds, previous); });
    }
    void WriteStatic(const unsigned char* data, std::size_t size) override
    {
        m_first.WriteStatic(data, size);
        Second([&] { m_second.WriteStatic(data, size); });
    }
    void Flush() override
    {
        m_first.Flush();
        Second([&] { m_second.Flush(); });
    }
    bool Failed() const override { return m_first.Failed() || m_secondError || m_second.Failed(); }
    // The first sink's tally. The second finishes after it, seeing its failure, and is told the
    // run was cut short (keepBelow 1) when the first failed. An error the second threw comes
    // out here, after the first has finished, with a line on where the chapters stopped.
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow) override
    {
        const bool secondStopped = keepBelow == 0 && found > 0 && !m_first.Failed() &&
                                   (m_secondError || m_second.Failed());
        ChapterTally tally = m_first.Finish(found, failure, secondStopped ? found : keepBelow);
        std::optional<WriteFailure> secondFailure;
        if (m_secondError)
        {
            (void)m_second.Finish(found, secondFailure, 1);
            try
            {
                std::rethrow_exception(m_secondError);
            }
            catch (FileError& error)
            {
                if (secondStopped && !failure)
                {
                    error.AddNote(StoppedNote(found, tally.written));
                }
                throw;
            }
        }
        (void)m_second.Finish(found, secondFailure, failure ? 1 : keepBelow);
        return tally;
    }
    void CutShort() override
    {
        m_first.CutShort();
        m_second.CutShort();
    }
    void Stop() noexcept override
    {
        m_first.Stop();
        m_second.Stop();
    }

    // The line a book's error gains when it stopped the chapter files at chapter `stopped`.
    static std::u16string StoppedNote(std::int64_t stopped, std::int64_t written)
    {
        return FormatText(messages::kChaptersStoppedByBook, Decimal(stopped), Decimal(written));
    }

private:
    template <typename Call> void Second(Call call)
    {
        if (m_secondError)
        {
            return;
        }
        try
        {
            call();
        }
        catch (const FileError&)
        {
            m_secondError = std::current_exception();
        }
    }

    ChapterSink& m_first;
    ChapterSink& m_second;
    std::exception_ptr m_secondError;
};

} // namespace velloc
