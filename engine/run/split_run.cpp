// The split run: checks, opening, the output folder, the line loop and the completion message.
#include "engine/run/split_run.h"

#include "engine/heading/heading_classifier.h"
#include "engine/io/novel_reader.h"
#include "engine/io/platform_file.h"
#include "engine/io/system_reason.h"
#include "engine/output/book_output.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/folder_split.h"
#include "engine/output/leftover_chapters.h"
#include "engine/output/tee_sink.h"
#include "engine/run/chapter_flags.h"
#include "engine/run/chapter_watch.h"
#include "engine/run/encoding_choice.h"
#include "engine/run/messages.h"
#include "engine/run/open_novel.h"
#include "engine/run/source_encoding.h"
#include "engine/run/split_run_loop.h"
#include "engine/scan/byte_check.h"
#include "engine/scan/split_lines.h"
#include "engine/text/encoding_detection.h"
#include "engine/text/encoding_guess.h"

#include <algorithm>
#include <optional>

namespace velloc
{
namespace
{

// The lines on the encoding: which was read (unless it is the default, chosen), and the bytes
// that made no character in it.
std::u16string EncodingText(const SplitOutcome& outcome, const EncodingChoice& choice)
{
    namespace m = messages;
    std::u16string text = ReadAsText(choice);
    const std::u16string_view name = DisplayName(choice.encoding);
    if (outcome.badBytes > 0)
    {
        text += m::FormatText(m::kBadBytes, m::Decimal(outcome.badBytes), name,
                              m::Decimal(outcome.firstBadByteLine));
    }
    if (choice.target != TargetEncoding::Same)
    {
        text += m::FormatText(m::kWrittenAs, DisplayName(AsSourceEncoding(choice.target)));
    }
    if (outcome.unconverted > 0)
    {
        text +=
            m::FormatText(m::kUnconverted, m::Decimal(outcome.unconverted),
                          outcome.firstUnconvertedFile, m::Decimal(outcome.firstUnconvertedLine));
    }
    return text;
}

// The line on the suspects among `chapters` (the list's rows: the front matter counts), which
// names how the host lists them; none when no chapter looks wrong.
std::u16string SuspectsText(std::int64_t chapters, std::int64_t suspects,
                            const std::u16string& listCommand)
{
    namespace m = messages;
    if (suspects == 0)
    {
        return {};
    }
    if (listCommand.empty())
    {
        return m::FormatText(m::kSuspectsInSplit, m::GroupedDecimal(chapters),
                             m::GroupedDecimal(suspects));
    }
    return m::FormatText(m::kSuspectsInSplitSeeList, m::GroupedDecimal(chapters),
                         m::GroupedDecimal(suspects), listCommand);
}

// The completion message; `listCommand` is how the host lists the chapters, named when some
// look wrong.
std::u16string CompletionText(const SplitOutcome& outcome, const ChapterTally& chapters,
                              EncodingGuess guess, const EncodingChoice& choice, bool bookOnly,
                              const std::u16string& listCommand)
{
    namespace m = messages;
    std::u16string text;
    if (chapters.found == 0)
    {
        // Not a success: the message starts with what went wrong.
        text = m::kNoHeadingFound.substr(1);
        const SourceEncoding other = outcome.looksLike.value_or(SourceEncoding::Gbk);
        if (guess == EncodingGuess::Utf8 || other == SourceEncoding::Utf8)
        {
            text += m::kLooksLikeUtf8;
        }
        else if (guess == EncodingGuess::Utf16 || other == SourceEncoding::Utf16Le ||
                 other == SourceEncoding::Utf16Be)
        {
            text += m::kLooksLikeUtf16;
        }
        else if (guess == EncodingGuess::Utf32)
        {
            text += m::kLooksLikeUtf32;
        }
        else if (outcome.looksLike)
        {
            text += m::FormatText(m::kLooksLikeEncoding, DisplayName(other));
        }
        return text + outcome.headingDecision + EncodingText(outcome, choice);
    }
    if (bookOnly && !outcome.bookPath.empty())
    {
        text = m::FormatText(m::kCompletedBookOnly, outcome.bookPath);
    }
    else
    {
        text = m::FormatText(m::kCompleted, outcome.outputFolder);
    }
    if (!outcome.bookPath.empty())
    {
        if (!bookOnly)
        {
            text += m::FormatText(m::kBookWritten, outcome.bookPath);
        }
        if (outcome.bookReplaced > 0)
        {
            text += m::FormatText(m::kBookReplaced, m::Decimal(outcome.bookReplaced));
        }
    }
    if (chapters.failed() > 0)
    {
        text += m::FormatText(m::kChaptersLost, m::Decimal(chapters.failed()),
                              chapters.firstFailedPath, SystemReason(chapters.firstFailure));
    }
    if (outcome.leftovers > 0)
    {
        text += m::FormatText(outcome.cleaned ? m::kLeftoversRemoved : m::kLeftoversFound,
                              m::Decimal(outcome.leftovers));
    }
    if (outcome.cleanRefused)
    {
        text += m::kCleanRefusedLink;
    }
    if (outcome.linesBeforeFirstHeading > 0)
    {
        text +=
            m::FormatText(m::kLinesBeforeFirstHeading, m::Decimal(outcome.linesBeforeFirstHeading));
    }
    return text + outcome.headingDecision +
           SuspectsText(chapters.found, outcome.suspects, listCommand) +
           EncodingText(outcome, choice);
}

// The book's title when nothing else names it: the novel's file name without its extension.
std::u16string BookTitleOf(std::u16string_view sourcePath)
{
    std::size_t nameStart = sourcePath.find_last_of(u"/\\");
#ifndef _WIN32
    nameStart = sourcePath.find_last_of(u'/');
#endif
    nameStart = nameStart == std::u16string_view::npos ? 0 : nameStart + 1;
    std::u16string_view name = sourcePath.substr(nameStart);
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
    std::int64_t cleanedLeftovers = 0; // what --clean removed before the first attempt
    bool folderWasThere = false;
};

struct SplitAttempt
{
    SplitOutcome outcome;
    std::optional<SplitAgain> again;
};

SplitAttempt SplitOnce(const SplitSettings& settings, const SplitOptions& options, RunHost& host,
                       LineLoop loop, const SplitAgain* again)
{
    namespace m = messages;
    SplitAttempt attempt;
    SplitOutcome& outcome = attempt.outcome;
    const std::u16string caption(m::kRefusalCaption);
    std::optional<ScanPlan> plan = PlanScan(settings, options, host);
    if (!plan)
    {
        return attempt;
    }
    const bool book = options.epub || options.epubOnly;
    const BookOutputMaker makeBook = book ? EpubOutputMaker() : nullptr;
    if (book && makeBook == nullptr)
    {
        host.ShowMessage(MessageKind::Refusal, std::u16string(m::kEpubUnavailable), caption);
        return attempt;
    }
    OpenedNovel opened =
        OpenNovelForScan(std::move(*plan), settings, options, host,
                         {EncodingProbe::UpToSample, again != nullptr ? &again->choice : nullptr});
    if (!opened.novel)
    {
        outcome.status = opened.status;
        return attempt;
    }
    OpenNovel& novel = *opened.novel;
    ChapterTextReader& reader = novel.reader;

    outcome.outputFolder = MakeOutputFolder(settings.sourcePath);
    const bool folderWasThere =
        again != nullptr ? again->folderWasThere : platform::IsFolder(outcome.outputFolder);
    // With only the book no folder is made: the book goes beside where the folder would be.
    const std::error_code folderError =
        options.epubOnly ? std::error_code() : host.CreateFolder(outcome.outputFolder);
    if (folderError)
    {
        outcome.status = SplitStatus::FolderUnusable;
        host.ShowMessage(
            MessageKind::Failure,
            m::FormatText(m::kFolderUnusable, outcome.outputFolder, SystemReason(folderError)),
            caption);
        return attempt;
    }

    std::int64_t cleanedInVolumes = 0;
    if (options.clean && folderWasThere && !options.epubOnly)
    {
        // Before a second attempt this finds only what the first one did not take back.
        const RemovedChapterFiles removed =
            RemoveChapterFiles(outcome.outputFolder, &reader.identity());
        outcome.leftovers = (again != nullptr ? again->cleanedLeftovers : 0) + removed.count;
        outcome.cleaned = !removed.refused;
        outcome.cleanRefused = removed.refused;
    }
    if (again == nullptr)
    {
        // What a run that was killed left under its temporary names.
        if (!options.epubOnly)
        {
            (void)platform::RemoveLeftoverTemporaries(outcome.outputFolder, {});
        }
        {
            const std::u16string bookPath = outcome.outputFolder + u".epub";
#ifdef _WIN32
            const std::size_t slash = bookPath.find_last_of(u"/\\");
#else
            const std::size_t slash = bookPath.find_last_of(u'/');
#endif
            (void)platform::RemoveLeftoverTemporaries(
                slash == std::u16string::npos ? std::u16string(u".") : bookPath.substr(0, slash),
                slash == std::u16string::npos ? bookPath
                                              : std::u16string_view(bookPath).substr(slash + 1));
        }
    }
    platform::ReportOversizedWrites();
    EncodingChoice& choice = novel.choice;
    FolderSplitOptions folderOptions;
    ScanOptions& scan = folderOptions.scan;
    scan = novel.scan;
    const std::string_view mark = scan.byteOrderMark;
    // GBK reads as it always has; a novel auto found well-formed UTF-8 throughout has none,
    // unless only its sample was read: then this check is what tells.
    scan.countBadBytes = choice.provisional || (choice.encoding != SourceEncoding::Gbk &&
                                                choice.basis != DetectionBasis::ValidUtf8);
    if (outcome.cleaned && !options.volumeKeywords.empty())
    {
        folderOptions.cleanedInVolumes = &cleanedInVolumes;
    }
    std::optional<FolderJournal> journal;
    if (choice.provisional)
    {
        folderOptions.journal = &journal.emplace();
    }
    HeadingClassifier& classifier = *novel.classifier;
    const Decoder& decoder = novel.decoder();
    std::unique_ptr<BookOutput> bookOutput;
    if (book)
    {
        BookRequest request;
        request.path = outcome.outputFolder + u".epub";
        request.title = options.bookTitle;
        request.author = options.bookAuthor;
        request.fallbackTitle = BookTitleOf(settings.sourcePath);
        request.decoder = &decoder;
        request.novel = &reader.identity();
        request.cancelRequested = [&host]
        {
            return host.CancelRequested();
        };
        try
        {
            bookOutput = makeBook(request);
        }
        catch (const FileError&)
        {
            if (!folderWasThere && !options.epubOnly)
            {
                platform::RemoveEmptyFolder(outcome.outputFolder); // made for nothing
            }
            throw;
        }
        folderOptions.alsoTo = bookOutput.get();
    }
    // The chapters as the suspects' analysis sees them, kept while the scan goes on: 16 bytes a
    // chapter.
    SuspectSink suspects(novel.keywords(), decoder.LineFeed());
    if (novel.decision)
    {
        suspects.SetMissedInside(&novel.decision->missedInside);
    }
    folderOptions.watch = &suspects;
    LineLoopResult result;
    if (!NamingOf(options, novel, host, folderOptions.naming))
    {
        result.cancelled = true;
    }
    else if (options.epubOnly)
    {
        TeeSink watched(*bookOutput, suspects);
        result = ScanChapters(reader, classifier, watched, host, kDefaultBlockSize, scan);
    }
    else
    {
        result = loop(reader, classifier, outcome.outputFolder, host, folderOptions);
        outcome.leftovers += cleanedInVolumes;
    }
    if (choice.provisional && !result.cancelled && result.badBytes > 0)
    {
        // Not UTF-8 throughout after all: the whole detection decides, as it would have.
        EncodingChoice confirmed = ConfirmEncoding(reader, choice);
        if (confirmed.encoding != SourceEncoding::Utf8)
        {
            bookOutput.reset(); // never completed: no book under its name
            journal->TakeBack(outcome.outputFolder);
            if (!folderWasThere)
            {
                platform::RemoveEmptyFolder(outcome.outputFolder);
            }
            attempt.again =
                SplitAgain{confirmed, outcome.cleaned ? outcome.leftovers : 0, folderWasThere};
            return attempt;
        }
        choice = confirmed;
    }
    choice.provisional = false;
    if (journal)
    {
        journal->Publish(outcome.outputFolder); // kept: the files it replaced get their names
    }
    outcome.encodingRead = choice.encoding;
    const ChapterTally& chapters = result.chapters;
    if (bookOutput)
    {
        // A book that failed during the scan stopped it: the chapter files end before the
        // chapter in progress then.
        const bool stoppedChapters = bookOutput->Failed() && !options.epubOnly;
        try
        {
            bookOutput->Complete(); // the scan's blocks are gone: the book has their room
        }
        catch (FileError& error)
        {
            if (stoppedChapters)
            {
                error.AddNote(TeeSink::StoppedNote(chapters.found + 1, chapters.written));
            }
            throw;
        }
        result.cancelled = result.cancelled || bookOutput->cancelled();
    }
    EncodingGuess guess = EncodingGuess::Gbk;
    if (chapters.found == 0 && choice.encoding == SourceEncoding::Gbk && !choice.detected)
    {
        guess = GuessOtherEncoding(reader);
        const EncodingCandidate best = DetectIn(reader).front();
        if (best.encoding != SourceEncoding::Gbk)
        {
            outcome.looksLike = best.encoding;
        }
    }
    if (novel.decision)
    {
        outcome.headingDecision = DecisionText(*novel.decision);
    }
    if (chapters.found == 0 && !result.cancelled)
    {
        // One more pass over the novel for the heading forms it has: what would find them.
        const HeadingDecision forms =
            novel.decision ? *novel.decision
                           : FindHeadingForm(reader, decoder, mark,
                                             2 * std::int64_t{settings.headingLimit}, host);
        outcome.suggestion = SuggestionText(forms);
        outcome.suggestedForm = SuggestedForm(forms);
        outcome.suggestedLines = outcome.suggestedForm.empty() ? 0 : forms.bestCount;
    }
    outcome.unconverted = static_cast<std::int64_t>(result.unconverted.count);
    outcome.firstUnconvertedFile = result.unconverted.firstFile;
    outcome.firstUnconvertedLine = result.unconverted.firstLine;
    if (result.badBytes > 0)
    {
        outcome.badBytes = static_cast<std::int64_t>(result.badBytes);
        outcome.firstBadByteLine =
            LineOfOffset(reader, classifier.decoder().LineFeed(), mark.size(), result.firstBadByte);
    }
    reader.Close();

    outcome.linesBeforeFirstHeading = result.linesBeforeFirstHeading;
    // Front matter without a heading after it was not kept (the tally then counts nothing).
    outcome.frontKept = result.frontKept && chapters.found > 0;
    outcome.chaptersFound = chapters.found - (outcome.frontKept ? 1 : 0);
    outcome.chaptersWritten = chapters.written;
    if (bookOutput && bookOutput->written())
    {
        outcome.bookPath = outcome.outputFolder + u".epub";
        outcome.bookReplaced = bookOutput->replacedCharacters();
    }
    if (result.cancelled)
    {
        if (chapters.written == 0 && !folderWasThere)
        {
            platform::RemoveEmptyFolder(outcome.outputFolder); // as when no heading is found
        }
        outcome.status = SplitStatus::Cancelled;
        // No folder is named that is not there, and no chapter files where none are written.
        std::u16string text;
        if (options.epubOnly)
        {
            text = m::kCancelledBookOnly;
        }
        else if (chapters.written == 0 && !folderWasThere)
        {
            text = m::kCancelledNothingWritten;
        }
        else
        {
            text = m::FormatText(bookOutput && bookOutput->cancelled() ? m::kCancelledAfterChapters
                                                                       : m::kCancelled,
                                 m::Decimal(chapters.written), outcome.outputFolder);
        }
        if (book && !options.epubOnly)
        {
            text += m::kCancelledNoBook;
        }
        host.ShowMessage(MessageKind::Completion, text, {});
        return attempt;
    }
    if (folderWasThere && !outcome.cleaned && !options.epubOnly)
    {
        // Every file this run wrote has a chapter file's name; any other such file is older.
        outcome.leftovers = std::max<std::int64_t>(
            0, CountChapterFiles(outcome.outputFolder, result.volumes > 0) - chapters.written);
    }
    if (chapters.found == 0 && !folderWasThere && !options.epubOnly)
    {
        platform::RemoveEmptyFolder(outcome.outputFolder); // only if nothing else went into it
    }
    outcome.status = chapters.found == 0       ? SplitStatus::NoChapter
                     : chapters.failed() > 0   ? SplitStatus::CompletedWithLoss
                     : outcome.unconverted > 0 ? SplitStatus::Unconverted
                                               : SplitStatus::Completed;
    const HeadingClassifier::Undecided& undecided = classifier.undecided();
    if (chapters.found > 0)
    {
        outcome.suspects = FlagSuspects(suspects.chapters());
    }
    host.ShowMessage(MessageKind::Completion,
                     CompletionText(outcome, chapters, guess, choice, options.epubOnly,
                                    host.ChapterListCommand()) +
                         UndecidedText(undecided.count, undecided.firstLine, undecided.firstText) +
                         novel.plan.headings.note,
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
