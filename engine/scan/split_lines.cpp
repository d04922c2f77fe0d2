// The byte loop and the decoding loop over the novel's lines.
#include "engine/scan/split_lines.h"

#include "engine/io/system_reason.h"
#include "engine/output/chapter_files.h"
#include "engine/output/txt_folder_sink.h"
#include "engine/run/messages.h"
#include "engine/scan/block_pool.h"
#include "engine/scan/block_reader.h"
#include "engine/scan/line_scan.h"

#include <optional>
#include <string>
#include <vector>

namespace velloc
{
namespace
{

constexpr std::size_t kBlockCount = 6; // bounds the bytes read but not yet written
constexpr unsigned char kCrLf[2] = {'\r', '\n'};
constexpr unsigned char kEndMark[1] = {0x1A};

// Where a scan starts: at the novel's beginning, or, to write on after a full disk, at the
// heading of a chapter with the number it had.
struct ScanStart
{
    std::uint64_t offset = 0;
    std::int64_t firstNumber = 1;
    std::int64_t firstLine = 1; // of the line at `offset`: the heading filter goes by lines
};

// The scanner. A line is classified once: where its LF is in the same block as its start, from
// the block; otherwise at the end of the block it starts in, by a second read of the line from
// the file. Bytes reach the sink as spans of blocks. It owns the stages of a scan (the pool of
// blocks and the read-ahead) and stops them with the sink in one place, Stop: the read-ahead
// first, so that no block is filled for nobody, then the sink, which lets go of every block it
// holds; the pool is then idle and may go in any order.
class ByteSplitter
{
public:
    ByteSplitter(ChapterTextReader& reader, HeadingClassifier& classifier, ChapterSink& sink,
                 RunHost& host, std::size_t blockSize, const ScanStart& start)
        : m_reader(reader), m_classifier(classifier), m_host(host), m_sink(sink),
          m_found(start.firstNumber - 1), m_blocks(kBlockCount, blockSize),
          m_readAhead(reader, m_blocks, start.offset), m_linesEnded(start.firstLine - 1),
          m_firstNumber(start.firstNumber), m_blockOffset(start.offset)
    {
    }
    ~ByteSplitter() { Stop(); }
    ByteSplitter(const ByteSplitter&) = delete;
    ByteSplitter& operator=(const ByteSplitter&) = delete;

    // Scans to the end of the novel, or until the host cancels or a writer fails (`failure`).
    LineLoopResult Run(std::optional<WriteFailure>& failure)
    {
        const std::uint64_t total = m_reader.identity().size;
        LineLoopResult result;
        // A read error ends the scan where it happened; what was queued before it is still
        // written, so that the chapter in progress holds its beginning.
        std::exception_ptr readError;
        try
        {
            for (;;)
            {
                if (m_sink.Failed())
                {
                    break;
                }
                if (m_host.CancelRequested())
                {
                    result.cancelled = true;
                    break;
                }
                const BlockReader::Filled filled = m_readAhead.Next();
                ScanBlock(filled.block, filled.size, filled.atEnd);
                m_sink.Flush();
                m_host.ReportProgress(m_blockOffset, total);
                if (filled.atEnd)
                {
                    break;
                }
            }
        }
        catch (const FileError&)
        {
            readError = std::current_exception();
        }
        m_readAhead.Stop();
        // A cancelled run keeps the chapters before the one in progress: that one is cut short.
        const std::int64_t keepBelow = result.cancelled ? m_found : 0;
        result.chapters = m_sink.Finish(m_found, failure, keepBelow);
        if (readError)
        {
            std::rethrow_exception(readError);
        }
        result.linesBeforeFirstHeading = m_linesBefore;
        return result;
    }

    // The line of chapter `number`'s heading, for a scan that starts again there; 0 when this
    // scan has not seen it.
    std::int64_t LineOfChapter(std::int64_t number) const
    {
        const std::int64_t index = number - m_firstNumber;
        return index >= 0 && index < static_cast<std::int64_t>(m_chapterLines.size())
                   ? m_chapterLines[static_cast<std::size_t>(index)]
                   : 0;
    }

private:
    void Stop() noexcept
    {
        m_readAhead.Stop();
        m_sink.Stop();
    }

    void StartChapter(std::u16string_view heading, std::uint64_t offset)
    {
        ChapterStart start;
        start.number = ++m_found;
        start.heading = heading;
        start.line = m_linesEnded + 1;
        start.offset = offset;
        m_chapterLines.push_back(start.line);
        m_sink.StartChapter(start);
        m_anyChapter = true;
    }

    // The bytes [from, to) of `block` go to the current chapter.
    void Emit(const BlockRef& block, const unsigned char* from, const unsigned char* to)
    {
        if (to > from)
        {
            const unsigned char before = from > block.data() ? from[-1] : m_previous;
            m_sink.Write(block, from, static_cast<std::size_t>(to - from), m_spanHasBareLf, before);
        }
        m_spanHasBareLf = false;
    }

    void EndLine()
    {
        ++m_linesEnded;
        if (!m_anyChapter) // a line decided while no chapter had begun
        {
            ++m_linesBefore;
        }
        m_lineDecided = false;
        m_lineHasBytes = false;
    }

    // The line [p, lf) that has not been decided yet: a heading starts a chapter at p.
    void DecideLine(const BlockRef& block, const unsigned char* p, const unsigned char* lf,
                    const unsigned char*& span)
    {
        std::size_t contentSize = static_cast<std::size_t>(lf - p);
        if (contentSize > 0 && lf[-1] == '\r')
        {
            --contentSize; // the CR of CR LF is not part of the line
        }
        if (m_classifier.MayBeHeadingByBytes(contentSize) &&
            m_classifier.IsHeadingBytes(p, contentSize, m_linesEnded + 1) &&
            m_classifier.Keeps(m_linesEnded + 1, m_classifier.decoded()))
        {
            Emit(block, span, p);
            span = p;
            StartChapter(m_classifier.decoded(),
                         m_blockOffset + static_cast<std::uint64_t>(p - block.data()));
        }
    }

    // Every line that ends in the block, one by one; `p` ends as the start of the line in
    // progress at the block's end.
    void ScanLines(const BlockRef& block, std::size_t size, const unsigned char*& p,
                   const unsigned char*& span)
    {
        const unsigned char* const data = block.data();
        LineFeedFinder lineFeeds(data, size);
        while (const unsigned char* const lf = lineFeeds.Next())
        {
            if (!m_lineDecided)
            {
                DecideLine(block, p, lf, span);
            }
            if ((lf > data ? lf[-1] : m_previous) != '\r')
            {
                m_spanHasBareLf = true;
            }
            EndLine();
            p = lf + 1;
        }
    }

    void ScanBlock(const BlockRef& block, std::size_t rawSize, bool atEnd)
    {
        const unsigned char* const data = block.data();
        // A 0x1A that ended the previous block was no end mark after all: more bytes follow.
        if (m_heldEndMark && rawSize > 0)
        {
            m_sink.WriteStatic(kEndMark, 1);
            m_lineHasBytes = true;
        }
        m_heldEndMark = false;
        std::size_t size = rawSize;
        if (size > 0 && data[size - 1] == 0x1A)
        {
            --size; // dropped at the end of the file, held back until the next block otherwise
            m_heldEndMark = !atEnd;
        }
        const unsigned char* const end = data + size;
        const unsigned char* p = data; // start of the line in progress, once it starts here
        const unsigned char* span = data;
        ScanLines(block, size, p, span);
        // The line in progress goes on past this block (or ends the file without a line end).
        const std::size_t partial = static_cast<std::size_t>(end - p) + (m_heldEndMark ? 1 : 0);
        if (partial > 0 && !m_lineDecided)
        {
            const std::uint64_t lineOffset = m_blockOffset + static_cast<std::uint64_t>(p - data);
            std::u16string firstUnits;
            if (m_classifier.MayBeHeadingByBytes(partial) &&
                m_classifier.IsLongLineHeading(m_reader, lineOffset, firstUnits,
                                               m_linesEnded + 1) &&
                m_classifier.Keeps(m_linesEnded + 1, firstUnits))
            {
                Emit(block, span, p);
                span = p;
                StartChapter(firstUnits, lineOffset);
            }
            m_lineDecided = true;
        }
        if (end > p)
        {
            m_lineHasBytes = true;
        }
        Emit(block, span, end);
        m_previous = m_heldEndMark ? 0x1A : size > 0 ? data[size - 1] : m_previous;
        m_blockOffset += rawSize;
        if (atEnd && m_lineHasBytes)
        {
            m_sink.WriteStatic(kCrLf, 2); // the missing final line end
            EndLine();
        }
    }

    ChapterTextReader& m_reader;
    HeadingClassifier& m_classifier;
    RunHost& m_host;
    ChapterSink& m_sink;
    std::int64_t m_found; // headings so far, counting from the scan's first number
    BlockPool m_blocks;
    BlockReader m_readAhead;
    std::int64_t m_linesEnded;
    std::int64_t m_firstNumber;
    std::vector<std::int64_t> m_chapterLines; // by number from m_firstNumber

    std::uint64_t m_blockOffset;
    unsigned char m_previous = '\n'; // the byte before the current block
    bool m_anyChapter = false;
    bool m_lineDecided = false;   // the line in progress began in an earlier block
    bool m_lineHasBytes = false;  // the line in progress is not empty
    bool m_heldEndMark = false;   // the previous block ended in 0x1A
    bool m_spanHasBareLf = false; // the span being gathered holds an LF without CR
    std::int64_t m_linesBefore = 0;
};

// The file error (or other failure) that stopped a run, with the chapters lost before it named.
[[noreturn]] void Rethrow(const WriteFailure& failure, std::int64_t lostBefore,
                          const std::u16string& firstLostPath, std::error_code firstLost)
{
    try
    {
        std::rethrow_exception(failure.error);
    }
    catch (FileError& error)
    {
        if (lostBefore > 0)
        {
            error.AddNote(messages::FormatText(messages::kChaptersLost,
                                               messages::Decimal(lostBefore), firstLostPath,
                                               SystemReason(firstLost)));
        }
        throw;
    }
}

} // namespace

LineLoopResult ScanChapters(ChapterTextReader& reader, HeadingClassifier& classifier,
                            ChapterSink& sink, RunHost& host, std::size_t blockSize)
{
    std::optional<WriteFailure> failure;
    ByteSplitter scanner(reader, classifier, sink, host, blockSize, ScanStart{});
    LineLoopResult result = scanner.Run(failure);
    if (failure)
    {
        Rethrow(*failure, failure->lostBefore, failure->firstLostPath, failure->firstLost);
    }
    return result;
}

LineLoopResult SplitLinesByBytes(ChapterTextReader& reader, HeadingClassifier& classifier,
                                 const std::u16string& outputFolder, RunHost& host,
                                 std::size_t blockSize)
{
    const ChapterFolder folder(outputFolder, &reader.identity());
    std::optional<WriteFailure> failure;
    LineLoopResult result;
    std::int64_t failedLine = 1;
    {
        TxtFolderSink sink(folder, 2);
        ByteSplitter scanner(reader, classifier, sink, host, blockSize, ScanStart{});
        result = scanner.Run(failure);
        if (failure)
        {
            failedLine = scanner.LineOfChapter(failure->number);
        }
        if (!failure || !failure->diskFull || sink.writers() < 2)
        {
            if (failure)
            {
                Rethrow(*failure, failure->lostBefore, failure->firstLostPath, failure->firstLost);
            }
            return result;
        }
    }
    // The disk filled up while two writers were at work: the other one may have taken the room
    // with later chapters, removed again since. Writing on from the failing chapter with one
    // writer, in order, keeps the longest run of chapters from the first that the disk holds.
    const WriteFailure first = *failure;
    failure.reset();
    TxtFolderSink sink(folder, 1);
    ByteSplitter scanner(reader, classifier, sink, host, blockSize,
                         ScanStart{first.offset, first.number, failedLine});
    LineLoopResult rest = scanner.Run(failure);
    // Chapters before the failing one were written (or lost) by the first scan.
    const std::int64_t writtenBefore = first.number - 1 - first.lostBefore;
    const bool lostEarlier = first.lostBefore > 0;
    if (failure)
    {
        Rethrow(*failure, first.lostBefore + failure->lostBefore,
                lostEarlier ? first.firstLostPath : failure->firstLostPath,
                lostEarlier ? first.firstLost : failure->firstLost);
    }
    rest.chapters.written += writtenBefore;
    if (lostEarlier)
    {
        rest.chapters.firstFailedPath = first.firstLostPath;
        rest.chapters.firstFailure = first.firstLost;
    }
    rest.linesBeforeFirstHeading = result.linesBeforeFirstHeading;
    return rest;
}

LineLoopResult SplitLinesByDecoding(ChapterTextReader& reader, HeadingClassifier& classifier,
                                    const std::u16string& outputFolder)
{
    const ChapterFolder folder(outputFolder, &reader.identity());
    ChapterTextWriter writer;
    ChapterFiles chapters(folder, writer);
    LineLoopResult result;
    std::u16string line;
    while (reader.ReadString(line))
    {
        if (classifier.IsHeading(line))
        {
            chapters.StartChapter(line);
        }
        if (chapters.found() == 0)
        {
            ++result.linesBeforeFirstHeading;
        }
        if (chapters.IsOpen())
        {
            line += u'\n';
            chapters.writer().WriteString(line);
        }
    }
    result.chapters = chapters.Finish();
    return result;
}

} // namespace velloc
