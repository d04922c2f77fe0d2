// The shared opening of a split and of the chapter list.
#include "engine/run/open_novel.h"

#include "engine/heading/form_heading_rule.h"
#include "engine/heading/heading_form.h"
#include "engine/io/platform_file.h"
#include "engine/io/system_reason.h"
#include "engine/output/chapter_count_sink.h"
#include "engine/output/chapter_naming.h"
#include "engine/run/messages.h"
#include "engine/run/source_encoding.h"
#include "engine/scan/front_matter.h"

namespace velloc
{
namespace
{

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

// The output encoding of the chapters, with its mark and what a lost character becomes.
void SetTarget(TargetEncoding targetEncoding, ScanOptions& scan)
{
    if (targetEncoding == TargetEncoding::Same)
    {
        return;
    }
    const SourceEncoding target = AsSourceEncoding(targetEncoding);
    scan.target = &DecoderFor(target);
    const bool unicode = target == SourceEncoding::Utf8 || target == SourceEncoding::Utf16Le ||
                         target == SourceEncoding::Utf16Be;
    scan.replacement = unicode ? u"\uFFFD" : u"?";
    // A mark stays a mark where the target has one; UTF-16 always gets one, which is how Notepad
    // knows it.
    if (!scan.byteOrderMark.empty() || target == SourceEncoding::Utf16Le ||
        target == SourceEncoding::Utf16Be)
    {
        scan.targetMark = ByteOrderMark(target);
    }
}

// The heading test of the forms --auto-headings decided, in place of the keywords: the rule,
// the sentence test's words, and the filter of the decided lines before `filter`, which then
// is that filter. Returns the heading limit, raised for the longest heading decided.
std::int32_t TakeDecision(OpenNovel& novel, HeadingFilter*& filter, std::int32_t headingLimit)
{
    const HeadingDecision& decision = *novel.decision;
    HeadingSetup& headings = novel.plan.headings;
    // The sentence test reads the decided form's words, or only the punctuation.
    *headings.ownKeywords =
        ParseHeadingPattern(FormKeywords(HeadingFormKey::Unpacked(decision.forms.front())));
    headings.rule = std::make_unique<FormHeadingRule>(decision.forms);
    novel.decidedLines = std::make_unique<DecidedLines>(decision.lines, decision.forms, filter);
    filter = novel.decidedLines.get();
    // Long enough for the longest heading decided, and no longer: the scan decodes every line
    // within the limit that holds the forms' common texts.
    return std::max<std::int32_t>(headingLimit,
                                  static_cast<std::int32_t>(std::min<std::int64_t>(
                                      kLongHeadingUnits / 2, (decision.longestUnits + 1) / 2)));
}

} // namespace

std::optional<ScanPlan> PlanScan(const SplitSettings& settings, const SplitOptions& options,
                                 RunHost& host)
{
    namespace m = messages;
    const std::u16string caption(m::kRefusalCaption);
    std::optional<HeadingSetup> headings = PrepareHeadings(settings, options, host);
    if (!headings)
    {
        return std::nullopt;
    }
    HeadingPattern volumePattern = ParseHeadingPattern(options.volumeKeywords);
    if (!options.volumeKeywords.empty() && volumePattern.pieces.empty())
    {
        host.ShowMessage(MessageKind::Refusal, std::u16string(m::kNoVolumeKeywordPiece), caption);
        return std::nullopt;
    }
    if (options.padWidth < -1 || options.padWidth > kMaxPadWidth)
    {
        host.ShowMessage(MessageKind::Refusal, std::u16string(m::kPadWidthRefused), caption);
        return std::nullopt;
    }
    return ScanPlan{std::move(*headings), std::move(volumePattern)};
}

OpenedNovel OpenNovelForScan(ScanPlan plan, const SplitSettings& settings,
                             const SplitOptions& options, RunHost& host, EncodingSource encoding)
{
    namespace m = messages;
    OpenedNovel opened;
    auto novel = std::make_unique<OpenNovel>(std::move(plan));
    if (const std::error_code error = novel->reader.Open(settings.sourcePath))
    {
        opened.status = SplitStatus::SourceNotOpened;
        host.ShowMessage(MessageKind::Failure,
                         m::FormatText(m::kSourceNotOpened, platform::FullPath(settings.sourcePath),
                                       SystemReason(error)),
                         std::u16string(m::kRefusalCaption));
        return opened;
    }
    // The encoding first: the lines of --not-heading are counted in it.
    novel->choice = encoding.known != nullptr
                        ? *encoding.known
                        : ChooseEncoding(novel->reader, options.sourceEncoding,
                                         options.targetEncoding, encoding.probe);
    if (IsUtf32(novel->choice))
    {
        host.ShowMessage(MessageKind::Refusal,
                         m::FormatText(m::kUtf32Refused, platform::FullPath(settings.sourcePath)),
                         std::u16string(m::kRefusalCaption));
        return opened;
    }
    novel->scan.countBadBytes = CountsBadBytes(novel->choice);
    const Decoder& decoder = DecoderFor(novel->choice.encoding);
    // A mark the novel starts with is no part of its first line; every chapter gets it back.
    novel->scan.byteOrderMark = MarkAtStart(novel->reader, novel->choice.encoding);
    if (!CheckNotHeadingLines(novel->reader, decoder.LineFeed(), novel->scan.byteOrderMark.size(),
                              settings, options, host))
    {
        return opened;
    }
    SetTarget(options.targetEncoding, novel->scan);
    ScanPlan& scanPlan = novel->plan;
    std::int32_t headingLimit = settings.headingLimit;
    HeadingFilter* filter = scanPlan.headings.corrections.get();
    if (options.autoHeadings)
    {
        QuietHost quiet(host);
        novel->decision = FindHeadingForm(novel->reader, decoder, novel->scan.byteOrderMark,
                                          2 * std::int64_t{settings.headingLimit}, quiet);
        if (novel->decision->decided)
        {
            headingLimit = TakeDecision(*novel, filter, headingLimit);
        }
    }
    if (!scanPlan.volumePattern.pieces.empty())
    {
        novel->volumeRule.emplace(*scanPlan.headings.rule, std::move(scanPlan.volumePattern));
    }
    HeadingRule& rule =
        novel->volumeRule ? static_cast<HeadingRule&>(*novel->volumeRule) : *scanPlan.headings.rule;
    novel->classifier.emplace(rule, decoder, headingLimit);
    novel->classifier->SetFilter(filter);
    if (options.keepFront)
    {
        novel->frontTitle = FrontMatterTitle(novel->reader, *novel->classifier, decoder);
        novel->scan.frontTitle = &novel->frontTitle;
    }
    opened.novel = std::move(novel);
    opened.status = SplitStatus::Completed;
    return opened;
}

bool NamingOf(const SplitOptions& options, OpenNovel& novel, RunHost& host, TxtNaming& naming)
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
    // The counting scan reads the novel as the run's own does: after its mark.
    ScanOptions scan;
    scan.byteOrderMark = novel.scan.byteOrderMark;
    if (ScanChapters(novel.reader, *novel.classifier, counter, quiet, kDefaultBlockSize, scan)
            .cancelled)
    {
        return false;
    }
    naming.chapterPadWidth = DecimalDigits(counter.largestNumber());
    naming.volumePadWidth = DecimalDigits(counter.volumes());
    return true;
}

} // namespace velloc
