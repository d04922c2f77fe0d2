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
#include "engine/run/messages.h"
#include "engine/run/split_run_loop.h"
#include "engine/scan/split_lines.h"
#include "engine/text/encoding_guess.h"

#include <algorithm>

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

LineLoopResult ByteLoop(ChapterTextReader& reader, HeadingClassifier& classifier,
                        const std::u16string& outputFolder, RunHost& host)
{
    return SplitLinesByBytes(reader, classifier, outputFolder, host);
}

} // namespace

SplitOutcome RunSplitWithLoop(const SplitSettings& settings, const SplitOptions& options,
                              RunHost& host, LineLoop loop)
{
    namespace m = messages;
    SplitOutcome outcome;
    const std::u16string caption(m::kRefusalCaption);
    if (settings.keywordText.empty() || settings.sourcePath.empty() || settings.headingLimit < 5)
    {
        host.ShowMessage(MessageKind::Refusal, std::u16string(m::kSettingMissing), caption);
        return outcome;
    }
    HeadingPattern pattern = ParseHeadingPattern(settings.keywordText);
    if (pattern.pieces.empty())
    {
        host.ShowMessage(MessageKind::Refusal, std::u16string(m::kNoKeywordPiece), caption);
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
    KeywordHeadingRule rule(std::move(pattern));
    HeadingClassifier classifier(rule, Cp936Decoder(), settings.headingLimit);
    const LineLoopResult result = loop(reader, classifier, outcome.outputFolder, host);
    const ChapterTally& chapters = result.chapters;
    const EncodingGuess guess =
        chapters.found == 0 ? GuessOtherEncoding(reader) : EncodingGuess::Gbk;
    reader.Close();

    outcome.linesBeforeFirstHeading = result.linesBeforeFirstHeading;
    outcome.chaptersFound = chapters.found;
    outcome.chaptersWritten = chapters.written;
    if (result.cancelled)
    {
        if (chapters.written == 0 && !folderWasThere)
        {
            platform::RemoveEmptyFolder(outcome.outputFolder); // as when no heading is found
        }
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
    host.ShowMessage(MessageKind::Completion, CompletionText(outcome, chapters, guess), {});
    return outcome;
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
