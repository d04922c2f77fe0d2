// The byte loop and the decoding loop over the novel's lines.
#include "engine/split_lines.h"

#include <cstring>

namespace velloc
{
namespace
{

constexpr unsigned char kCrLf[2] = {'\r', '\n'};

// The bytes of the current chapter that have been scanned but not yet written: a span of the
// reader's window, written out whenever a heading, a bare LF or the window's end interrupts it.
class PendingSpan
{
public:
    explicit PendingSpan(ChapterFiles& chapters) : m_chapters(chapters) {}

    void Restart(const unsigned char* at) { m_start = at; }

    // Writes [start, end) to the open chapter, if any, and restarts at `next`.
    void WriteUpTo(const unsigned char* end, const unsigned char* next)
    {
        if (m_chapters.IsOpen() && end > m_start)
        {
            m_chapters.writer().WriteBytes(m_start, static_cast<std::size_t>(end - m_start));
        }
        m_start = next;
    }

    void WriteLineEnd()
    {
        if (m_chapters.IsOpen())
        {
            m_chapters.writer().WriteBytes(kCrLf, 2);
        }
    }

private:
    ChapterFiles& m_chapters;
    const unsigned char* m_start = nullptr;
};

// Copies the rest of a line that is longer than the window, up to and including its line end,
// to the open chapter (or nowhere). The window holds the line's bytes from its start.
void CopyRestOfLongLine(ChapterTextReader& reader, ChapterFiles& chapters)
{
    PendingSpan span(chapters);
    unsigned char previous = 0;
    for (;;)
    {
        const ChapterTextReader::Window window = reader.Peek();
        span.Restart(window.data);
        const auto* lf =
            static_cast<const unsigned char*>(std::memchr(window.data, '\n', window.size));
        if (lf != nullptr)
        {
            const bool crBefore = lf > window.data ? lf[-1] == '\r' : previous == '\r';
            if (crBefore)
            {
                span.WriteUpTo(lf + 1, lf + 1);
            }
            else
            {
                span.WriteUpTo(lf, lf + 1);
                span.WriteLineEnd();
            }
            reader.Consume(static_cast<std::size_t>(lf + 1 - window.data));
            return;
        }
        span.WriteUpTo(window.data + window.size, nullptr);
        if (window.size > 0)
        {
            previous = window.data[window.size - 1];
        }
        reader.Consume(window.size);
        if (window.atEnd)
        {
            span.WriteLineEnd(); // the missing final line end
            return;
        }
        reader.Refill();
    }
}

} // namespace

std::int64_t SplitLinesByBytes(ChapterTextReader& reader, HeadingClassifier& classifier,
                               ChapterFiles& chapters)
{
    std::int64_t linesBefore = 0;
    PendingSpan span(chapters);
    for (;;)
    {
        const ChapterTextReader::Window window = reader.Peek();
        const unsigned char* const end = window.data + window.size;
        const unsigned char* line = window.data;
        span.Restart(line);
        for (;;)
        {
            const auto* lf = static_cast<const unsigned char*>(
                std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
            const bool lastLine = lf == nullptr && window.atEnd && line < end;
            if (lf == nullptr && !lastLine)
            {
                break;
            }
            const unsigned char* const lineEnd = lf != nullptr ? lf : end;
            const bool crLf = lf != nullptr && lf > line && lf[-1] == '\r';
            const auto contentSize = static_cast<std::size_t>(lineEnd - line) - (crLf ? 1 : 0);
            if (classifier.IsHeadingBytes(line, contentSize))
            {
                span.WriteUpTo(line, line);
                chapters.StartChapter(classifier.decoded());
            }
            if (chapters.found() == 0)
            {
                ++linesBefore;
            }
            if (crLf)
            {
                // Already CR LF: stays in the span and goes out with its neighbours.
            }
            else
            {
                span.WriteUpTo(lineEnd, lastLine ? end : lineEnd + 1);
                span.WriteLineEnd();
            }
            if (lastLine)
            {
                line = end;
                break;
            }
            line = lf + 1;
        }
        span.WriteUpTo(line, line);
        reader.Consume(static_cast<std::size_t>(line - window.data));
        if (window.atEnd)
        {
            return linesBefore;
        }
        if (reader.Refill() != ChapterTextReader::Fill::Full)
        {
            continue;
        }
        // The window is one line without its end. Decide once whether it is a heading, then
        // copy it through in pieces.
        const ChapterTextReader::Window longLine = reader.Peek();
        std::u16string firstUnits;
        if (classifier.MayBeHeadingByBytes(longLine.size) &&
            classifier.IsLongLineHeading(reader, longLine.offset, firstUnits))
        {
            chapters.StartChapter(firstUnits);
        }
        if (chapters.found() == 0)
        {
            ++linesBefore;
        }
        CopyRestOfLongLine(reader, chapters);
        reader.Refill();
    }
}

std::int64_t SplitLinesByDecoding(ChapterTextReader& reader, HeadingClassifier& classifier,
                                  ChapterFiles& chapters)
{
    std::int64_t linesBefore = 0;
    std::u16string line;
    while (reader.ReadString(line))
    {
        if (classifier.IsHeading(line))
        {
            chapters.StartChapter(line);
        }
        if (chapters.found() == 0)
        {
            ++linesBefore;
        }
        if (chapters.IsOpen())
        {
            line += u'\n';
            chapters.writer().WriteString(line);
        }
    }
    return linesBefore;
}

} // namespace velloc
