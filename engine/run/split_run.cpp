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
#include "engine/run/source_encoding.h"
#include "engine/scan/byte_check.h"
#include "engine/scan/split_lines.h"
#include "engine/text/encoding_detection.h"
#include "engine/text/encoding_guess.h"

#include <algorithm>

namespace velloc
{
namespace
{

// Which encoding a run reads, and how it came to it.
struct EncodingChoice
{
    SourceEncoding encoding = SourceEncoding::Gbk;
    bool detected = false; // auto decided
    DetectionBasis basis = DetectionBasis::NothingToTell;
    TargetEncoding target = TargetEncoding::Same;
};

// Ranks the encodings of the open novel, feeding the detector block by block for as long as
// it wants more (the whole novel when it is valid UTF-8).
std::vector<EncodingCandidate> DetectIn(ChapterTextReader& reader)
{
    EncodingDetector detector;
    std::vector<unsigned char> block(EncodingDetector::kSampleSize);
    std::uint64_t offset = 0;
    while (detector.WantsMore())
    {
        const std::size_t got = reader.ReadAt(offset, block.data(), block.size());
        if (got == 0)
        {
            break;
        }
        detector.Feed(block.data(), got);
        offset += got;
    }
    return detector.Candidates();
}

std::u16string_view BasisText(DetectionBasis basis)
{
    namespace m = messages;
    switch (basis)
    {
    case DetectionBasis::ByteOrderMark:
        return m::kDetectedByMark;
    case DetectionBasis::Utf16Units:
        return m::kDetectedByUnits;
    case DetectionBasis::ValidUtf8:
        return m::kDetectedValidUtf8;
    case DetectionBasis::CharacterFrequency:
        return m::kDetectedByFrequency;
    case DetectionBasis::NothingToTell:
        break;
    }
    return m::kDetectedNothing;
}

// The lines on the encoding: which was read (unless it is the default, chosen), and the bytes
// that made no character in it.
std::u16string EncodingText(const SplitOutcome& outcome, const EncodingChoice& choice)
{
    namespace m = messages;
    std::u16string text;
    const std::u16string_view name = DisplayName(choice.encoding);
    if (choice.detected)
    {
        text += m::FormatText(m::kReadAsDetected, name, BasisText(choice.basis));
    }
    else if (choice.encoding != SourceEncoding::Gbk)
    {
        text += m::FormatText(m::kReadAs, name);
    }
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

std::u16string CompletionText(const SplitOutcome& outcome, const ChapterTally& chapters,
                              EncodingGuess guess, const EncodingChoice& choice)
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
        else if (outcome.looksLike)
        {
            text += m::FormatText(m::kLooksLikeEncoding, DisplayName(other));
        }
        return text + EncodingText(outcome, choice);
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
    return text + EncodingText(outcome, choice);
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
    EncodingChoice choice{options.sourceEncoding};
    if (choice.encoding == SourceEncoding::Auto)
    {
        const EncodingCandidate best = DetectIn(reader).front();
        choice = EncodingChoice{best.encoding, true, best.basis};
    }
    outcome.encodingRead = choice.encoding;
    choice.target = options.targetEncoding;
    // A mark the novel starts with is no part of its first line; every chapter gets it back.
    std::string_view mark;
    if (const std::string_view expected = ByteOrderMark(choice.encoding); !expected.empty())
    {
        char start[4] = {};
        const std::size_t got =
            reader.ReadAt(0, reinterpret_cast<unsigned char*>(start), expected.size());
        if (MarkLength(choice.encoding, std::string_view(start, got)) > 0)
        {
            mark = expected;
        }
    }
    ScanOptions scan;
    scan.byteOrderMark = mark;
    scan.countBadBytes = choice.encoding != SourceEncoding::Gbk; // GBK reads as it always has
    if (options.targetEncoding != TargetEncoding::Same)
    {
        const SourceEncoding target = AsSourceEncoding(options.targetEncoding);
        scan.target = &DecoderFor(target);
        const bool unicode = target == SourceEncoding::Utf8 || target == SourceEncoding::Utf16Le ||
                             target == SourceEncoding::Utf16Be;
        scan.replacement = unicode ? u"\uFFFD" : u"?";
        // A mark stays a mark where the target has one; UTF-16 always gets one, which is how
        // Notepad knows it.
        if (!mark.empty() || target == SourceEncoding::Utf16Le || target == SourceEncoding::Utf16Be)
        {
            scan.targetMark = ByteOrderMark(target);
        }
    }
    KeywordHeadingRule rule(std::move(pattern));
    HeadingClassifier classifier(rule, DecoderFor(choice.encoding), settings.headingLimit);
    const LineLoopResult result =
        path == LinePath::Bytes ? SplitLinesByBytes(reader, classifier, outcome.outputFolder, host,
                                                    kDefaultBlockSize, scan)
                                : SplitLinesByDecoding(reader, classifier, outcome.outputFolder);
    const ChapterTally& chapters = result.chapters;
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
    outcome.status = chapters.found == 0       ? SplitStatus::NoChapter
                     : chapters.failed() > 0   ? SplitStatus::CompletedWithLoss
                     : outcome.unconverted > 0 ? SplitStatus::Unconverted
                                               : SplitStatus::Completed;
    host.ShowMessage(MessageKind::Completion, CompletionText(outcome, chapters, guess, choice), {});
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
