// The byte loop and the decoding loop over the novel's lines.
#include "engine/scan/line_loop.h"

#include "engine/io/block_pool.h"
#include "engine/io/file_error.h"
#include "engine/io/system_reason.h"
#include "engine/scan/block_reader.h"
#include "engine/scan/line_scan.h"
#include "engine/scan/long_line.h"
#include "engine/scan/scan_texts.h"
#include "engine/text/format_text.h"
#include "engine/text/line_ends.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velloc
{
namespace
{

constexpr std::size_t kBlockCount = 6; // bounds the bytes read but not yet written

bool IsWide(const HeadingClassifier& classifier)
{
    return classifier.decoder().LineFeed().size() == 2;
}

// In UTF-16 every block holds whole units, so that a unit's bytes are never in two blocks.
std::size_t BlockSizeFor(const HeadingClassifier& classifier, std::size_t blockSize)
{
    return IsWide(classifier) ? blockSize + blockSize % 2 : blockSize;
}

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
                 ScanHost& host, std::size_t blockSize, const ScanStart& start)
        : m_reader(reader), m_classifier(classifier), m_host(host), m_sink(sink),
          m_found(start.firstNumber - 1), m_frontTitle(start.scan.frontTitle),
          m_blocks(kBlockCount, BlockSizeFor(classifier, blockSize)),
          m_check(start.scan.countBadBytes
                      ? std::make_unique<ByteCheck>(classifier.decoder(), start.offset)
                      : nullptr),
          m_readAhead(reader, m_blocks, start.offset, m_check.get()),
          m_linesEnded(start.firstLine - 1), m_firstNumber(start.firstNumber),
          m_byteOrderMark(start.scan.target == nullptr ? start.scan.byteOrderMark
                                                       : std::string_view()),
          m_blockOffset(start.offset), m_wide(IsWide(classifier)),
          m_bigEndian(m_wide && classifier.decoder().LineFeed()[0] == '\0'),
          m_crLf(m_wide ? (m_bigEndian ? kCrLfBe : kCrLfLe) : kCrLf)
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
        if (readError)
        {
            m_sink.CutShort();
        }
        // A cancelled run keeps the chapters before the one in progress: that one is cut short.
        const std::int64_t keepBelow = result.cancelled ? m_found : 0;
        result.chapters = m_sink.Finish(m_found, failure, keepBelow);
        if (readError)
        {
            std::rethrow_exception(readError);
        }
        result.linesBeforeFirstHeading = m_linesBefore;
        result.frontKept = m_frontKept;
        result.volumes = m_volumes;
        if (m_check)
        {
            result.badBytes = m_check->badBytes();
            result.firstBadByte = m_check->firstBadByte();
        }
        return result;
    }

    // The line of chapter `number`'s heading, for a scan that starts again there and whose
    // heading filter goes by lines; 0 when this scan has not kept it (there is no filter).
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

    void StartChapter(std::u16string_view heading, std::uint64_t offset,
                      HeadingKind kind = HeadingKind::Chapter)
    {
        ChapterStart start;
        start.number = kind == HeadingKind::Volume ? ++m_volumes : ++m_found;
        start.heading = heading;
        start.line = m_linesEnded + 1;
        start.offset = offset;
        start.kind = kind;
        if (kind != HeadingKind::Volume && m_classifier.HasFilter())
        {
            m_chapterLines.push_back(start.line); // 8 bytes a chapter, only with corrections
        }
        m_sink.StartChapter(start);
        // A file starts here, unless a volume line began it already.
        if (kind == HeadingKind::Volume || !m_volumeOpen)
        {
            WriteByteOrderMark();
        }
        m_volumeOpen = kind == HeadingKind::Volume;
        m_anyChapter = true;
    }

    void WriteByteOrderMark()
    {
        if (!m_byteOrderMark.empty())
        {
            m_sink.WriteStatic(reinterpret_cast<const unsigned char*>(m_byteOrderMark.data()),
                               m_byteOrderMark.size());
        }
    }

    // A line that is no heading, while no chapter has begun: with front matter kept, it is the
    // novel's first line and starts chapter 0 (nothing has gone to the sink before it).
    void StartFrontAt(std::uint64_t offset)
    {
        if (m_frontTitle == nullptr || m_anyChapter)
        {
            return;
        }
        ChapterStart start;
        start.number = 0;
        start.heading = *m_frontTitle;
        start.line = m_linesEnded + 1;
        start.offset = offset;
        m_sink.StartChapter(start);
        WriteByteOrderMark();
        m_anyChapter = true;
        m_frontKept = true;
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

    // The line of `contentSize` bytes at p that has not been decided yet: a heading starts a
    // chapter at p.
    void DecideLine(const BlockRef& block, const unsigned char* p, std::size_t contentSize,
                    const unsigned char*& span)
    {
        const std::uint64_t offset = m_blockOffset + static_cast<std::uint64_t>(p - block.data());
        if (m_classifier.MayBeHeadingByBytes(contentSize) &&
            m_classifier.IsHeadingBytes(p, contentSize, m_linesEnded + 1) &&
            m_classifier.Keeps(m_linesEnded + 1, m_classifier.decoded()))
        {
            Emit(block, span, p);
            span = p;
            StartChapter(m_classifier.decoded(), offset, m_classifier.kind());
        }
        else if (m_frontTitle != nullptr && !m_anyChapter)
        {
            StartFrontAt(offset);
        }
    }

    // The line at p that goes on past the block (`partial` bytes of it here, or the file's last
    // line without a line end): read a second time from the file, in chunks, for the classifier.
    void DecideLongLine(const BlockRef& block, const unsigned char* p, std::size_t partial,
                        const unsigned char*& span)
    {
        const std::uint64_t offset = m_blockOffset + static_cast<std::uint64_t>(p - block.data());
        const std::int64_t line = m_linesEnded + 1;
        if (m_classifier.MayBeHeadingByBytes(partial) &&
            IsLongLineHeading(m_reader, offset, m_classifier, line) &&
            m_classifier.Keeps(line, m_classifier.lineStart()))
        {
            Emit(block, span, p);
            span = p;
            StartChapter(m_classifier.lineStart(), offset, m_classifier.kind());
        }
        else
        {
            StartFrontAt(offset);
        }
        m_lineDecided = true;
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
                DecideLine(block, p, WithoutCr(p, static_cast<std::size_t>(lf - p)), span);
            }
            if (IsBareLf(data, static_cast<std::size_t>(lf - data), m_previous))
            {
                m_spanHasBareLf = true;
            }
            EndLine();
            p = lf + 1;
        }
    }

    bool IsCrUnit(const unsigned char* unit) const { return IsUnitOf(unit, '\r', m_bigEndian); }

    // ScanLines for UTF-16: a line feed is a 0x0A byte that is the right half of a unit 0x000A;
    // a bare one goes out after a CR unit written before it.
    void ScanWideLines(const BlockRef& block, std::size_t size, const unsigned char*& p,
                       const unsigned char*& span)
    {
        const unsigned char* const data = block.data();
        const std::size_t lfHalf = m_bigEndian ? 1 : 0; // where 0x0A stands in the unit
        LineFeedFinder lineFeeds(data, size);
        while (const unsigned char* const hit = lineFeeds.Next())
        {
            const auto at = static_cast<std::size_t>(hit - data);
            if (at % 2 != lfHalf || at - lfHalf + 2 > size ||
                !IsUnitOf(hit - lfHalf, '\n', m_bigEndian))
            {
                continue;
            }
            const unsigned char* const unit = hit - lfHalf;
            const bool crBefore = unit > data ? IsCrUnit(unit - 2) : IsCrUnit(m_previousUnit);
            if (!m_lineDecided)
            {
                // A line that starts in this block and ends in a CR unit has that unit here too.
                const auto contentSize = static_cast<std::size_t>(unit - p) - (crBefore ? 2 : 0);
                DecideLine(block, p, contentSize, span);
            }
            if (!crBefore)
            {
                Emit(block, span, unit);
                m_sink.WriteStatic(m_crLf, 2);
                span = unit;
            }
            EndLine();
            p = unit + 2;
        }
    }

    void ScanBlock(const BlockRef& block, std::size_t rawSize, bool atEnd)
    {
        if (m_wide)
        {
            ScanWideBlock(block, rawSize, atEnd);
            return;
        }
        const unsigned char* const data = block.data();
        // A 0x1A that ended the previous block was no end mark after all: more bytes follow.
        if (m_heldEndMark && rawSize > 0)
        {
            m_sink.WriteStatic(&kEndMark, 1);
            m_lineHasBytes = true;
        }
        m_heldEndMark = false;
        std::size_t size = rawSize;
        if (EndsInEndMark(data, size))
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
            DecideLongLine(block, p, partial, span);
        }
        if (end > p)
        {
            m_lineHasBytes = true;
        }
        Emit(block, span, end);
        m_previous = m_heldEndMark ? kEndMark : size > 0 ? data[size - 1] : m_previous;
        m_blockOffset += rawSize;
        if (atEnd && m_lineHasBytes)
        {
            m_sink.WriteStatic(kCrLf, 2); // the missing final line end
            EndLine();
        }
    }

    // ScanBlock for UTF-16, where no byte is an end mark.
    void ScanWideBlock(const BlockRef& block, std::size_t size, bool atEnd)
    {
        const unsigned char* const data = block.data();
        const unsigned char* const end = data + size;
        const unsigned char* p = data;
        const unsigned char* span = data;
        ScanWideLines(block, size, p, span);
        const auto partial = static_cast<std::size_t>(end - p);
        if (partial > 0 && !m_lineDecided)
        {
            DecideLongLine(block, p, partial, span);
        }
        if (end > p)
        {
            m_lineHasBytes = true;
        }
        Emit(block, span, end);
        if (size >= 2)
        {
            m_previousUnit[0] = end[-2];
            m_previousUnit[1] = end[-1];
        }
        m_blockOffset += size;
        if (atEnd && m_lineHasBytes)
        {
            m_sink.WriteStatic(m_crLf, 4); // the missing final line end
            EndLine();
        }
    }

    ChapterTextReader& m_reader;
    HeadingClassifier& m_classifier;
    ScanHost& m_host;
    ChapterSink& m_sink;
    std::int64_t m_found; // chapter headings so far, counting from the scan's first number
    const std::u16string* m_frontTitle;
    bool m_frontKept = false;
    std::int64_t m_volumes = 0;
    BlockPool m_blocks;
    std::unique_ptr<ByteCheck> m_check; // fed by the read-ahead; read once it has stopped
    BlockReader m_readAhead;
    std::int64_t m_linesEnded;
    std::int64_t m_firstNumber;
    std::vector<std::int64_t> m_chapterLines; // by number from m_firstNumber
    std::string_view m_byteOrderMark;

    std::uint64_t m_blockOffset;
    const bool m_wide;                        // UTF-16: line ends are units
    const bool m_bigEndian;                   // of UTF-16
    const unsigned char* const m_crLf;        // CR LF in the novel's encoding
    unsigned char m_previousUnit[2] = {0, 0}; // UTF-16: the unit before the current block
    unsigned char m_previous = '\n';          // the byte before the current block
    bool m_anyChapter = false;
    bool m_volumeOpen = false;    // the last start was a volume line: its file is open
    bool m_lineDecided = false;   // the line in progress began in an earlier block
    bool m_lineHasBytes = false;  // the line in progress is not empty
    bool m_heldEndMark = false;   // the previous block ended in 0x1A
    bool m_spanHasBareLf = false; // the span being gathered holds an LF without CR
    std::int64_t m_linesBefore = 0;
};

} // namespace

LineLoopResult ScanChapters(ChapterTextReader& reader, HeadingClassifier& classifier,
                            ChapterSink& sink, ScanHost& host, std::size_t blockSize,
                            const ScanOptions& scan)
{
    std::optional<WriteFailure> failure;
    ByteSplitter scanner(reader, classifier, sink, host, blockSize,
                         ScanStart{scan.byteOrderMark.size(), 1, scan});
    LineLoopResult result = scanner.Run(failure);
    if (failure)
    {
        RethrowWriteFailure(*failure, failure->lostBefore, failure->firstLostPath,
                            failure->firstLost);
    }
    return result;
}

// The file error (or other failure) that stopped a run, with the chapters lost before it named.
void RethrowWriteFailure(const WriteFailure& failure, std::int64_t lostBefore,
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
            error.AddNote(FormatText(messages::kChaptersLost, Decimal(lostBefore), firstLostPath,
                                     SystemReason(firstLost)));
        }
        throw;
    }
}

LineLoopResult ScanFrom(ChapterTextReader& reader, HeadingClassifier& classifier, ChapterSink& sink,
                        ScanHost& host, std::size_t blockSize, const ScanStart& start,
                        std::optional<WriteFailure>& failure, std::int64_t& failedLine)
{
    ByteSplitter scanner(reader, classifier, sink, host, blockSize, start);
    LineLoopResult result = scanner.Run(failure);
    if (failure && failure->number > 0)
    {
        failedLine = std::max<std::int64_t>(1, scanner.LineOfChapter(failure->number));
    }
    return result;
}

} // namespace velloc
