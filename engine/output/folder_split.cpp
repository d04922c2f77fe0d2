// The split into a folder of txt files.
#include "engine/output/folder_split.h"

#include "engine/output/converting_sink.h"
#include "engine/output/tee_sink.h"

#include <algorithm>
#include <optional>

namespace velloc
{
namespace
{

// The sink of a txt folder run, converting when the scan asks for it, and watched before the
// conversion when the run asks for it.
class FolderSinks
{
public:
    FolderSinks(const ChapterFolder& folder, std::size_t writers,
                const HeadingClassifier& classifier, const ScanOptions& scan,
                const TxtNaming& naming, ChapterSink* watch)
        : m_txt(folder, writers, naming)
    {
        if (scan.target != nullptr)
        {
            m_converting.emplace(m_txt, classifier.decoder(), *scan.target, scan.targetMark,
                                 scan.replacement);
        }
        if (watch != nullptr)
        {
            m_watched.emplace(files(), *watch);
        }
    }
    ChapterSink& sink() { return m_watched ? static_cast<ChapterSink&>(*m_watched) : files(); }
    std::size_t writers() const { return m_txt.writers(); }
    ConversionLoss loss() const { return m_converting ? m_converting->loss() : ConversionLoss{}; }

private:
    ChapterSink& files() { return m_converting ? static_cast<ChapterSink&>(*m_converting) : m_txt; }

    TxtFolderSink m_txt;
    std::optional<ConvertingSink> m_converting; // after m_txt: it goes first
    std::optional<TeeSink> m_watched;
};

// The disk filled up while two writers were at work (`first` is the failure, `failedLine` the
// line of its chapter's heading): writes on from the failing chapter with one writer, and gives
// the whole run's result with `result`, the first scan's.
LineLoopResult WriteOnAfterFullDisk(ChapterTextReader& reader, HeadingClassifier& classifier,
                                    const ChapterFolder& folder, ScanHost& host,
                                    const FolderSplitOptions& options, std::size_t blockSize,
                                    const LineLoopResult& result, const WriteFailure& first,
                                    std::int64_t failedLine)
{
    // The disk filled up while two writers were at work: the other one may have taken the room
    // with later chapters, removed again since. Writing on from the failing chapter with one
    // writer, in order, keeps the longest run of chapters from the first that the disk holds.
    std::optional<WriteFailure> failure;
    if (!first.madeName.empty())
    {
        folder.Remove(first.madeName); // this run's own, cut short: written afresh below
    }
    // Front matter that failed is written again from the novel's start, as chapter 0.
    const bool frontAgain = first.number == 0;
    ScanOptions again = options.scan;
    again.countBadBytes = false;
    if (!frontAgain)
    {
        again.frontTitle = nullptr;
    }
    FolderSinks sinks(folder, 1, classifier, again, options.naming, options.watch);
    std::int64_t unusedLine = 1;
    LineLoopResult rest =
        ScanFrom(reader, classifier, sinks.sink(), host, blockSize,
                 ScanStart{first.offset, frontAgain ? 1 : first.number, again, failedLine}, failure,
                 unusedLine);
    // The chapters written again are converted again; the first scan's losses before the
    // failing chapter are not told apart from the rest, so this scan's count stands.
    rest.unconverted = sinks.loss();
    // Chapters before the failing one were written (or lost) by the first scan; the front
    // matter is one of them when it was kept and did not fail.
    const std::int64_t frontBefore = result.frontKept && !frontAgain ? 1 : 0;
    const std::int64_t writtenBefore =
        first.number - 1 - first.lostBefore + frontBefore + (frontAgain ? 1 : 0);
    const bool lostEarlier = first.lostBefore > 0;
    if (failure)
    {
        RethrowWriteFailure(*failure, first.lostBefore + failure->lostBefore,
                            lostEarlier ? first.firstLostPath : failure->firstLostPath,
                            lostEarlier ? first.firstLost : failure->firstLost);
    }
    rest.chapters.written += writtenBefore;
    rest.chapters.found += frontBefore;
    rest.frontKept = result.frontKept;
    if (lostEarlier)
    {
        rest.chapters.firstFailedPath = first.firstLostPath;
        rest.chapters.firstFailure = first.firstLost;
    }
    rest.linesBeforeFirstHeading = result.linesBeforeFirstHeading;
    // The first scan checked the bytes up to where it stopped; the second reads only what
    // follows the failing heading, and no byte is counted twice.
    rest.badBytes = result.badBytes;
    rest.firstBadByte = result.firstBadByte;
    return rest;
}

} // namespace

LineLoopResult SplitLinesByBytes(ChapterTextReader& reader, HeadingClassifier& classifier,
                                 const std::u16string& outputFolder, ScanHost& host,
                                 std::size_t blockSize, const ScanOptions& scan)
{
    FolderSplitOptions options;
    options.scan = scan;
    return SplitLinesByBytes(reader, classifier, outputFolder, host, options, blockSize);
}

LineLoopResult SplitLinesByBytes(ChapterTextReader& reader, HeadingClassifier& classifier,
                                 const std::u16string& outputFolder, ScanHost& host,
                                 const FolderSplitOptions& options, std::size_t blockSize)
{
    const ScanOptions& scan = options.scan;
    const ChapterFolder folder(outputFolder, &reader.identity(), options.journal,
                               options.cleanedInVolumes);
    std::optional<WriteFailure> failure;
    LineLoopResult result;
    std::int64_t failedLine = 1;
    {
        FolderSinks sinks(folder, 2, classifier, scan, options.naming, options.watch);
        std::optional<TeeSink> tee;
        if (options.alsoTo != nullptr)
        {
            tee.emplace(sinks.sink(), *options.alsoTo);
        }
        result =
            ScanFrom(reader, classifier, tee ? static_cast<ChapterSink&>(*tee) : sinks.sink(), host,
                     blockSize, ScanStart{scan.byteOrderMark.size(), 1, scan}, failure, failedLine);
        result.unconverted = sinks.loss();
        // Writing on from a heading needs the volume it is in, which a scan from there does not
        // know, and a book has been given up: with either, a full disk ends the run there.
        if (!failure || !failure->diskFull || sinks.writers() < 2 || result.volumes > 0 || tee)
        {
            if (failure)
            {
                RethrowWriteFailure(*failure, failure->lostBefore, failure->firstLostPath,
                                    failure->firstLost);
            }
            return result;
        }
    }
    return WriteOnAfterFullDisk(reader, classifier, folder, host, options, blockSize, result,
                                *failure, failedLine);
}

} // namespace velloc
