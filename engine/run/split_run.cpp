// The split run in its steps: the checks and the opening, the output folder, the sinks, the
// scan, the encoding confirmed or the novel read again, the tally and the message.
#include "engine/run/split_run.h"

#include "engine/heading/heading_classifier.h"
#include "engine/io/novel_reader.h"
#include "engine/output/book_output.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/folder_split.h"
#include "engine/run/chapter_flags.h"
#include "engine/run/encoding_choice.h"
#include "engine/run/heading_decision.h"
#include "engine/run/messages.h"
#include "engine/run/no_heading.h"
#include "engine/run/open_novel.h"
#include "engine/run/run_folder.h"
#include "engine/run/run_texts.h"
#include "engine/run/split_message.h"
#include "engine/run/split_run_loop.h"
#include "engine/run/split_sinks.h"
#include "engine/scan/line_loop.h"

#include <memory>
#include <optional>

namespace velloc
{
namespace
{

// The book's title when nothing else names it: the novel's file name without its extension.
std::u16string BookTitleOf(std::u16string_view sourcePath)
{
    std::u16string_view name = sourcePath.substr(FileNameStart(sourcePath));
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string_view::npos && dot > 0)
    {
        name = name.substr(0, dot);
    }
    return std::u16string(name);
}

LineLoopResult ByteLoop(ChapterTextReader& reader, HeadingClassifier& classifier,
                        const std::u16string& outputFolder, RunHost& host,
                        const FolderSplitOptions& options)
{
    return SplitLinesByBytes(reader, classifier, outputFolder, host, options);
}

// A split that read a novel as UTF-8 on the sample's word and found that it is not: what it
// made is taken back, and the run starts again in the encoding the whole detection chose.
struct SplitAgain
{
    EncodingChoice choice;
    EarlierAttempt earlier;
};

struct SplitAttempt
{
    SplitOutcome outcome;
    std::optional<SplitAgain> again;
};

// The checks of the settings and options, then the novel opened in the encoding chosen (or
// `known` from the first reading). Null after a refusal or a failure, said to `host`.
std::unique_ptr<OpenNovel> OpenForSplit(const SplitSettings& settings, const SplitOptions& options,
                                        BookOutputMaker makeBook, const EncodingChoice* known,
                                        RunHost& host, SplitOutcome& outcome)
{
    std::optional<ScanPlan> plan = PlanScan(settings, options, host);
    if (!plan)
    {
        return nullptr;
    }
    if ((options.epub || options.epubOnly) && makeBook == nullptr)
    {
        host.ShowMessage(MessageKind::Refusal, std::u16string(messages::kEpubUnavailable),
                         std::u16string(messages::kRefusalCaption));
        return nullptr;
    }
    OpenedNovel opened = OpenNovelForScan(std::move(*plan), settings, options, host,
                                          {EncodingProbe::UpToSample, known});
    if (!opened.novel)
    {
        outcome.status = opened.status;
    }
    return std::move(opened.novel);
}

// What the reading found, while the novel is still open.
void TallyReading(SplitOutcome& outcome, OpenNovel& novel, const LineLoopResult& result,
                  const NoHeadingFindings& findings)
{
    outcome.encodingRead = novel.choice.encoding;
    outcome.looksLike = findings.looksLike;
    if (novel.decision)
    {
        outcome.headingDecision = DecisionText(*novel.decision);
    }
    outcome.suggestion = findings.suggestion;
    outcome.suggestedForm = findings.suggestedForm;
    outcome.suggestedLines = findings.suggestedLines;
    outcome.unconverted = static_cast<std::int64_t>(result.unconverted.count);
    outcome.firstUnconvertedFile = result.unconverted.firstFile;
    outcome.firstUnconvertedLine = result.unconverted.firstLine;
    const BadBytes bad = BadBytesOf(novel, result);
    outcome.badBytes = bad.count;
    outcome.firstBadByteLine = bad.firstLine;
}

// What was written, and the book.
void TallyChapters(SplitOutcome& outcome, const LineLoopResult& result, const BookOutput* book)
{
    const ChapterTally& chapters = result.chapters;
    outcome.linesBeforeFirstHeading = result.linesBeforeFirstHeading;
    // Front matter without a heading after it was not kept (the tally then counts nothing).
    outcome.frontKept = result.frontKept && chapters.found > 0;
    outcome.chaptersFound = chapters.found - (outcome.frontKept ? 1 : 0);
    outcome.chaptersWritten = chapters.written;
    if (book != nullptr && book->written())
    {
        outcome.bookPath = outcome.outputFolder + u".epub";
        outcome.bookReplaced = book->replacedCharacters();
    }
}

// A run read to its end: the older chapter files in the folder, the folder given back when no
// heading was found, the status and the suspects.
void TallyCompletion(SplitOutcome& outcome, const LineLoopResult& result, const RunFolder& folder,
                     SplitSinks& sinks)
{
    const ChapterTally& chapters = result.chapters;
    if (folder.wasThere && folder.made && !outcome.cleaned)
    {
        outcome.leftovers = OlderChapterFiles(folder, result.volumes > 0, chapters.written);
    }
    if (chapters.found == 0)
    {
        folder.RemoveIfUnused();
    }
    outcome.status = chapters.found == 0       ? SplitStatus::NoChapter
                     : chapters.failed() > 0   ? SplitStatus::CompletedWithLoss
                     : outcome.unconverted > 0 ? SplitStatus::Unconverted
                                               : SplitStatus::Completed;
    if (chapters.found > 0)
    {
        outcome.suspects = FlagSuspects(sinks.suspects());
    }
}

SplitAttempt SplitOnce(const SplitSettings& settings, const SplitOptions& options, RunHost& host,
                       LineLoop loop, const SplitAgain* again)
{
    SplitAttempt attempt;
    SplitOutcome& outcome = attempt.outcome;
    const BookOutputMaker makeBook = options.epub || options.epubOnly ? host.BookMaker() : nullptr;
    const std::unique_ptr<OpenNovel> opened = OpenForSplit(
        settings, options, makeBook, again != nullptr ? &again->choice : nullptr, host, outcome);
    if (!opened)
    {
        return attempt;
    }
    OpenNovel& novel = *opened;
    const std::optional<RunFolder> folder =
        PrepareRunFolder(settings.sourcePath, options, novel.reader.identity(),
                         again != nullptr ? &again->earlier : nullptr, host, outcome);
    if (!folder)
    {
        return attempt;
    }

    SplitSinks sinks(novel, options, *folder, outcome.cleaned, makeBook,
                     BookTitleOf(settings.sourcePath), host);
    LineLoopResult result = sinks.Scan(loop, host);
    outcome.leftovers += sinks.cleanedInVolumes();
    if (std::optional<EncodingChoice> retry = ConfirmOrRetry(novel.reader, novel.choice, result))
    {
        sinks.TakeBack();
        attempt.again =
            SplitAgain{*retry, {folder->wasThere, outcome.cleaned ? outcome.leftovers : 0}};
        return attempt;
    }
    sinks.Keep(result.chapters);
    result.cancelled = result.cancelled || sinks.BookCancelled();

    const NoHeadingFindings findings = LookWhyNoHeading(novel, result, settings.headingLimit, host);
    TallyReading(outcome, novel, result, findings);
    novel.reader.Close();
    TallyChapters(outcome, result, sinks.book());
    if (result.cancelled)
    {
        if (result.chapters.written == 0)
        {
            folder->RemoveIfUnused(); // as when no heading is found
        }
        outcome.status = SplitStatus::Cancelled;
        host.ShowMessage(
            MessageKind::Completion,
            CancelledText(outcome, result.chapters, *folder, options, sinks.BookCancelled()), {});
        return attempt;
    }
    TallyCompletion(outcome, result, *folder, sinks);
    host.ShowMessage(MessageKind::Completion,
                     CompletionText(outcome, result.chapters, findings, novel.choice,
                                    options.epubOnly, host.ChapterListCommand()) +
                         ClosingNotes(novel),
                     {});
    return attempt;
}

} // namespace

SplitOutcome RunSplitWithLoop(const SplitSettings& settings, const SplitOptions& options,
                              RunHost& host, LineLoop loop)
{
    SplitAttempt attempt = SplitOnce(settings, options, host, loop, nullptr);
    if (attempt.again)
    {
        const SplitAgain again = *attempt.again;
        attempt = SplitOnce(settings, options, host, loop, &again);
    }
    return attempt.outcome;
}

SplitOutcome RunSplit(const SplitSettings& settings, RunHost& host)
{
    return RunSplitWithLoop(settings, SplitOptions{}, host, &ByteLoop);
}

SplitOutcome RunSplit(const SplitSettings& settings, const SplitOptions& options, RunHost& host)
{
    return RunSplitWithLoop(settings, options, host, &ByteLoop);
}

} // namespace velloc
