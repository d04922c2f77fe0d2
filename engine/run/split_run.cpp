// The split run: checks, opening, the output folder, the line loop and the completion message.
#include "engine/run/split_run.h"

#include "engine/heading/heading_classifier.h"
#include "engine/heading/heading_pattern.h"
#include "engine/heading/keyword_heading_rule.h"
#include "engine/heading/volume_heading_rule.h"
#include "engine/io/chapter_text_io.h"
#include "engine/io/platform_file.h"
#include "engine/io/system_reason.h"
#include "engine/output/book_output.h"
#include "engine/output/chapter_count_sink.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/leftover_chapters.h"
#include "engine/run/messages.h"
#include "engine/scan/front_matter.h"
#include "engine/scan/split_lines.h"
#include "engine/text/encoding_guess.h"

#include <algorithm>

namespace velloc
{
namespace
{

std::u16string CompletionText(const SplitOutcome& outcome, const ChapterTally& chapters,
                              EncodingGuess guess, bool bookOnly)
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
    if (outcome.linesBeforeFirstHeading > 0)
    {
        text +=
            m::FormatText(m::kLinesBeforeFirstHeading, m::Decimal(outcome.linesBeforeFirstHeading));
    }
    return text;
}

// A host that passes on cancelling but no progress: for a pass before the run's own.
class QuietHost final : public RunHost
{
public:
    explicit QuietHost(RunHost& host) : m_host(host) {}
    void ShowMessage(MessageKind kind, const std::u16string& text,
                     const std::u16string& caption) override
    {
        m_host.ShowMessage(kind, text, caption);
    }
    bool CancelRequested() override { return m_host.CancelRequested(); }

private:
    RunHost& m_host;
};

// The widths of the numbers in the names: given, or the digits of the largest number, found by
// a first scan that writes nothing. False when that scan was cancelled.
bool NamingOf(const SplitOptions& options, ChapterTextReader& reader, HeadingClassifier& classifier,
              RunHost& host, TxtNaming& naming)
{
    naming.numberPerVolume = options.numberPerVolume;
    if (options.padWidth > 0)
    {
        naming.chapterPadWidth = options.padWidth;
        naming.volumePadWidth = options.padWidth;
        return true;
    }
    if (options.padWidth == 0)
    {
        return true;
    }
    ChapterCountSink counter(options.numberPerVolume && !options.volumeKeywords.empty());
    QuietHost quiet(host);
    if (ScanChapters(reader, classifier, counter, quiet).cancelled)
    {
        return false;
    }
    naming.chapterPadWidth = DecimalDigits(counter.largestNumber());
    naming.volumePadWidth = DecimalDigits(counter.volumes());
    return true;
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
    HeadingPattern volumePattern = ParseHeadingPattern(options.volumeKeywords);
    if (!options.volumeKeywords.empty() && volumePattern.pieces.empty())
    {
        host.ShowMessage(MessageKind::Refusal, std::u16string(m::kNoVolumeKeywordPiece), caption);
        return outcome;
    }
    // 18 digits hold every chapter number; more would only make names longer than paths allow.
    if (options.padWidth < -1 || options.padWidth > 18)
    {
        host.ShowMessage(MessageKind::Refusal, std::u16string(m::kPadWidthRefused), caption);
        return outcome;
    }

    const bool book = options.epub || options.epubOnly;
    const BookOutputMaker makeBook = book ? EpubOutputMaker() : nullptr;
    if (book && makeBook == nullptr)
    {
        host.ShowMessage(MessageKind::Refusal, std::u16string(m::kEpubUnavailable), caption);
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
        return outcome;
    }

    if (options.clean && folderWasThere && !options.epubOnly)
    {
        outcome.leftovers =
            CountChapterFiles(outcome.outputFolder, &reader.identity(), /*remove=*/true);
        outcome.cleaned = true;
    }
    platform::ReportOversizedWrites();
    KeywordHeadingRule chapterRule(std::move(pattern));
    std::optional<VolumeHeadingRule> volumeRule;
    if (!volumePattern.pieces.empty())
    {
        volumeRule.emplace(chapterRule, std::move(volumePattern));
    }
    HeadingRule& rule = volumeRule ? static_cast<HeadingRule&>(*volumeRule) : chapterRule;
    const Decoder& decoder = Cp936Decoder();
    HeadingClassifier classifier(rule, decoder, settings.headingLimit);
    FolderSplitOptions folderOptions;
    std::u16string frontTitle;
    if (options.keepFront)
    {
        frontTitle = FrontMatterTitle(reader, classifier, decoder);
        folderOptions.frontTitle = &frontTitle;
    }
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
        bookOutput = makeBook(request);
        folderOptions.alsoTo = bookOutput.get();
    }
    LineLoopResult result;
    if (!NamingOf(options, reader, classifier, host, folderOptions.naming))
    {
        result.cancelled = true;
    }
    else if (options.epubOnly)
    {
        result = ScanChapters(reader, classifier, *bookOutput, host, kDefaultBlockSize,
                              folderOptions.frontTitle);
    }
    else if (path == LinePath::Bytes)
    {
        result = SplitLinesByBytes(reader, classifier, outcome.outputFolder, host, folderOptions);
    }
    else
    {
        result = SplitLinesByDecoding(reader, classifier, outcome.outputFolder);
    }
    if (bookOutput)
    {
        bookOutput->Complete(); // the scan's blocks are gone: the book has their room
    }
    const ChapterTally& chapters = result.chapters;
    const EncodingGuess guess =
        chapters.found == 0 ? GuessOtherEncoding(reader) : EncodingGuess::Gbk;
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
        outcome.status = SplitStatus::Cancelled;
        host.ShowMessage(
            MessageKind::Completion,
            m::FormatText(m::kCancelled, m::Decimal(chapters.written), outcome.outputFolder), {});
        return outcome;
    }
    if (folderWasThere && !options.clean && !options.epubOnly)
    {
        // Every file this run wrote has a chapter file's name; any other such file is older.
        outcome.leftovers = std::max<std::int64_t>(
            0, CountChapterFiles(outcome.outputFolder, nullptr, false) - chapters.written);
    }
    if (chapters.found == 0 && !folderWasThere && !options.epubOnly)
    {
        platform::RemoveEmptyFolder(outcome.outputFolder); // only if nothing else went into it
    }
    outcome.status = chapters.found == 0     ? SplitStatus::NoChapter
                     : chapters.failed() > 0 ? SplitStatus::CompletedWithLoss
                                             : SplitStatus::Completed;
    host.ShowMessage(MessageKind::Completion,
                     CompletionText(outcome, chapters, guess, options.epubOnly), {});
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
