// The split run: checks, opening, the output folder, the line loop and the completion message.
#include "engine/run/split_run.h"

#include "engine/heading/heading_classifier.h"
#include "engine/heading/heading_pattern.h"
#include "engine/heading/keyword_heading_rule.h"
#include "engine/io/chapter_text_io.h"
#include "engine/io/platform_file.h"
#include "engine/io/system_reason.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/leftover_chapters.h"
#include "engine/run/heading_setup.h"
#include "engine/run/messages.h"
#include "engine/scan/split_lines.h"
#include "engine/text/encoding_guess.h"

#include <algorithm>
#include <optional>

namespace velloc
{
namespace
{

std::u16string CompletionText(const SplitOutcome& outcome, const ChapterTally& chapters,
                              EncodingGuess guess)
{
    namespace m = messages;
    std::u16string text;
    if (chapters.found == 0)
    {
        // Not a success: the message starts with what went wrong.
        text = m::kNoHeadingFound.substr(1);
        if (guess == EncodingGuess::Utf8)
        {
            text += m::kLooksLikeUtf8;
        }
        else if (guess == EncodingGuess::Utf16)
        {
            text += m::kLooksLikeUtf16;
        }
        return text;
    }
    text = m::FormatText(m::kCompleted, outcome.outputFolder);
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
    if (outcome.linesBeforeFirstHeading > 0)
    {
        text +=
            m::FormatText(m::kLinesBeforeFirstHeading, m::Decimal(outcome.linesBeforeFirstHeading));
    }
    return text;
}

enum class LinePath
{
    Bytes,
    Decoding
};

SplitOutcome Run(const SplitSettings& settings, const SplitOptions& options, RunHost& host,
                 LinePath path)
{
    namespace m = messages;
    SplitOutcome outcome;
    const std::u16string caption(m::kRefusalCaption);
    std::optional<HeadingSetup> headings = PrepareHeadings(settings, options, host);
    if (!headings)
    {
        return outcome;
    }

    ChapterTextReader reader;
    if (const std::error_code error = reader.Open(settings.sourcePath))
    {
        outcome.status = SplitStatus::SourceNotOpened;
        host.ShowMessage(MessageKind::Failure,
                         m::FormatText(m::kSourceNotOpened, platform::FullPath(settings.sourcePath),
                                       SystemReason(error)),
                         caption);
        return outcome;
    }
    if (!CheckNotHeadingLines(reader, settings, options, host))
    {
        return outcome;
    }

    outcome.outputFolder = MakeOutputFolder(settings.sourcePath);
    const bool folderWasThere = platform::IsFolder(outcome.outputFolder);
    if (const std::error_code error = host.CreateFolder(outcome.outputFolder))
    {
        outcome.status = SplitStatus::FolderUnusable;
        host.ShowMessage(
            MessageKind::Failure,
            m::FormatText(m::kFolderUnusable, outcome.outputFolder, SystemReason(error)), caption);
        return outcome;
    }

    if (options.clean && folderWasThere)
    {
        outcome.leftovers =
            CountChapterFiles(outcome.outputFolder, &reader.identity(), /*remove=*/true);
        outcome.cleaned = true;
    }
    platform::ReportOversizedWrites();
    HeadingClassifier classifier(*headings->rule, Cp936Decoder(), settings.headingLimit);
    classifier.SetFilter(headings->corrections.get());
    const LineLoopResult result =
        path == LinePath::Bytes ? SplitLinesByBytes(reader, classifier, outcome.outputFolder, host)
                                : SplitLinesByDecoding(reader, classifier, outcome.outputFolder);
    const ChapterTally& chapters = result.chapters;
    const EncodingGuess guess =
        chapters.found == 0 ? GuessOtherEncoding(reader) : EncodingGuess::Gbk;
    reader.Close();

    outcome.linesBeforeFirstHeading = result.linesBeforeFirstHeading;
    outcome.chaptersFound = chapters.found;
    outcome.chaptersWritten = chapters.written;
    if (result.cancelled)
    {
        outcome.status = SplitStatus::Cancelled;
        host.ShowMessage(
            MessageKind::Completion,
            m::FormatText(m::kCancelled, m::Decimal(chapters.written), outcome.outputFolder), {});
        return outcome;
    }
    if (folderWasThere && !options.clean)
    {
        // Every file this run wrote has a chapter file's name; any other such file is older.
        outcome.leftovers = std::max<std::int64_t>(
            0, CountChapterFiles(outcome.outputFolder, nullptr, false) - chapters.written);
    }
    if (chapters.found == 0 && !folderWasThere)
    {
        platform::RemoveEmptyFolder(outcome.outputFolder); // only if nothing else went into it
    }
    outcome.status = chapters.found == 0     ? SplitStatus::NoChapter
                     : chapters.failed() > 0 ? SplitStatus::CompletedWithLoss
                                             : SplitStatus::Completed;
    const HeadingClassifier::Undecided& undecided = classifier.undecided();
    host.ShowMessage(MessageKind::Completion,
                     CompletionText(outcome, chapters, guess) +
                         UndecidedText(undecided.count, undecided.firstLine, undecided.firstText),
                     {});
    return outcome;
}

} // namespace

SplitOutcome RunSplit(const SplitSettings& settings, RunHost& host)
{
    return Run(settings, SplitOptions{}, host, LinePath::Bytes);
}

SplitOutcome RunSplit(const SplitSettings& settings, const SplitOptions& options, RunHost& host)
{
    return Run(settings, options, host, LinePath::Bytes);
}

SplitOutcome RunSplitDecodingEveryLine(const SplitSettings& settings, RunHost& host)
{
    return Run(settings, SplitOptions{}, host, LinePath::Decoding);
}

} // namespace velloc
