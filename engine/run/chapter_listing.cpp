// The chapter list: the split's scan into a sink that writes nothing, then the suspects.
#include "engine/run/chapter_listing.h"

#include "engine/heading/heading_classifier.h"
#include "engine/output/chapter_list_sink.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/converting_sink.h"
#include "engine/output/tee_sink.h"
#include "engine/run/chapter_flags.h"
#include "engine/run/chapter_watch.h"
#include "engine/run/encoding_choice.h"
#include "engine/run/heading_setup.h"
#include "engine/run/messages.h"
#include "engine/run/open_novel.h"
#include "engine/run/source_encoding.h"
#include "engine/scan/byte_check.h"
#include "engine/scan/split_lines.h"
#include "engine/text/encoding_guess.h"

#include <algorithm>

namespace velloc
{
namespace
{

struct SuspectText
{
    SuspectFlag flag;
    std::u16string_view code;
    std::u16string_view explanation;
};

constexpr SuspectText kSuspectTexts[] = {
    {kSuspectNumberGap, u"gap", u"章节号跳过了前面的号码"},
    {kSuspectNumberRepeat, u"repeat", u"章节号与前一章相同"},
    {kSuspectNumberBack, u"back", u"章节号比前一章小"},
    {kSuspectSentence, u"sentence", u"这一行读起来像正文里的句子或对话"},
    {kSuspectRepeatedTitle, u"repeated", u"标题与紧挨着的前一章相同"},
    {kSuspectContents, u"contents", u"连续几个标题之间几乎没有正文，像是目录"},
    {kSuspectTiny, u"tiny", u"这一章比其他章节小得多"},
    {kSuspectHuge, u"huge", u"这一章比其他章节大得多，可能漏掉了标题"},
};

} // namespace

std::u16string_view SuspectCode(SuspectFlag flag)
{
    for (const SuspectText& text : kSuspectTexts)
    {
        if (text.flag == flag)
        {
            return text.code;
        }
    }
    return {};
}

std::u16string_view SuspectExplanation(SuspectFlag flag)
{
    for (const SuspectText& text : kSuspectTexts)
    {
        if (text.flag == flag)
        {
            return text.explanation;
        }
    }
    return {};
}

std::u16string NumberInName(const ChapterRow& row)
{
    std::u16string_view name(row.file);
    if (!row.folder.empty())
    {
        name.remove_prefix(std::min(name.size(), row.folder.size() + 1));
    }
    name = name.substr(0, name.find(u' '));
    if (name.empty())
    {
        const std::string digits = std::to_string(row.number); // a row made without a file
        return std::u16string(digits.begin(), digits.end());
    }
    return std::u16string(name);
}

std::u16string TitleInFolder(const ChapterRow& row)
{
    std::u16string text(row.folder.empty() ? std::u16string_view()
                                           : row.file.substr(0, row.folder.size() + 1));
    return text.append(row.title);
}

namespace
{

// One reading of the novel for the list. With auto it reads as the split does: a sample that
// reads as UTF-8 is taken for the whole, and the scan's count of bad bytes tells; when there
// are some and the whole detection chooses another encoding, `again` is that choice and the
// list (empty, no message) is to be made once more in it.
ChapterListing ListOnce(const SplitSettings& settings, const SplitOptions& options, RunHost& host,
                        const EncodingChoice* known, std::optional<EncodingChoice>& again)
{
    namespace m = messages;
    ChapterListing listing;
    std::optional<ScanPlan> plan = PlanScan(settings, options, host);
    if (!plan)
    {
        return listing;
    }
    OpenedNovel opened = OpenNovelForScan(std::move(*plan), settings, options, host,
                                          {EncodingProbe::UpToSample, known});
    if (!opened.novel)
    {
        listing.status = opened.status;
        return listing;
    }
    OpenNovel& novel = *opened.novel;
    EncodingChoice& choice = novel.choice;
    // As the split counts them: in every encoding but GBK, unless the whole novel is known to be
    // UTF-8.
    novel.scan.countBadBytes = choice.provisional || (choice.encoding != SourceEncoding::Gbk &&
                                                      choice.basis != DetectionBasis::ValidUtf8);
    TxtNaming naming;
    LineLoopResult result;
    std::optional<ChapterListSink> sink;
    SuspectSink suspects(novel.keywords(), novel.decoder().LineFeed());
    if (novel.decision)
    {
        suspects.SetMissedInside(&novel.decision->missedInside);
    }
    if (!NamingOf(options, novel, host, naming))
    {
        result.cancelled = true;
    }
    else
    {
        sink.emplace(naming);
        // With an output encoding the files are measured as the split writes them, converted;
        // the suspects are judged by the novel's own bytes, as the split judges them.
        const ScanOptions& scan = novel.scan;
        std::optional<ConvertingSink> converting;
        if (scan.target != nullptr)
        {
            converting.emplace(*sink, novel.decoder(), *scan.target, scan.targetMark,
                               scan.replacement);
        }
        TeeSink both(converting ? static_cast<ChapterSink&>(*converting) : *sink, suspects);
        result = ScanChapters(novel.reader, *novel.classifier, both, host, kDefaultBlockSize, scan);
    }
    if (choice.provisional && !result.cancelled && result.badBytes > 0)
    {
        EncodingChoice confirmed = ConfirmEncoding(novel.reader, choice);
        if (confirmed.encoding != SourceEncoding::Utf8)
        {
            again = confirmed;
            return listing;
        }
        choice = confirmed;
    }
    choice.provisional = false;
    std::u16string encodingText = ReadAsText(choice);
    if (result.badBytes > 0)
    {
        const std::int64_t line =
            LineOfOffset(novel.reader, novel.decoder().LineFeed(), novel.scan.byteOrderMark.size(),
                         result.firstBadByte);
        encodingText +=
            m::FormatText(m::kBadBytes, m::Decimal(static_cast<std::int64_t>(result.badBytes)),
                          DisplayName(choice.encoding), m::Decimal(line));
    }
    const EncodingGuess guess = result.chapters.found == 0 && choice.encoding == SourceEncoding::Gbk
                                    ? GuessOtherEncoding(novel.reader)
                                    : EncodingGuess::Gbk;
    if (result.chapters.found == 0 && !result.cancelled)
    {
        // As a split does: the form that would have found headings.
        const HeadingDecision forms =
            novel.decision
                ? *novel.decision
                : FindHeadingForm(novel.reader, novel.decoder(), novel.scan.byteOrderMark,
                                  2 * std::int64_t{settings.headingLimit}, host);
        listing.suggestion = SuggestionText(forms);
        listing.suggestedForm = SuggestedForm(forms);
        listing.suggestedLines = listing.suggestedForm.empty() ? 0 : forms.bestCount;
    }
    // The encoding the novel looks like, judged as a split judges it, for the window's offer to
    // read it again.
    std::optional<SourceEncoding> looksLike;
    if (result.chapters.found == 0 && choice.encoding == SourceEncoding::Gbk && !choice.detected)
    {
        const EncodingCandidate best = DetectIn(novel.reader).front();
        if (best.encoding != SourceEncoding::Gbk)
        {
            looksLike = best.encoding;
        }
    }
    novel.reader.Close();

    listing.rows = sink ? sink->TakeRows() : ChapterRows();
    SuspectChapters& judged = suspects.chapters();
    listing.suspects = FlagSuspects(judged);
    // With only the book, no chapter file is written: the rows name none. (The number and title
    // are still those a file would have; the book's pages go by the same headings.)
    if (options.epubOnly)
    {
        listing.rows.DropFiles();
    }
    std::size_t next = 0; // the judged chapter of the next row that has a heading
    for (std::size_t i = 0; i < listing.rows.size() && next < judged.size(); ++i)
    {
        // Front matter has no heading to judge: it stays out of the suspects.
        if (!listing.rows.frontMatter(i))
        {
            const SuspectChapter& judgement = judged[next++];
            listing.rows.Judge(i, judgement.flags(), judgement.headingNumber(), judgement.volume());
        }
    }

    if (result.cancelled)
    {
        listing.status = SplitStatus::Cancelled;
        return listing;
    }
    const HeadingClassifier::Undecided& undecided = novel.classifier->undecided();
    const std::u16string undecidedText =
        UndecidedText(undecided.count, undecided.firstLine, undecided.firstText);
    if (novel.decision)
    {
        listing.headingDecision = DecisionText(*novel.decision);
        for (std::size_t i = 0; i < listing.rows.size(); ++i)
        {
            listing.rows.SetHeadingForm(i, FormOfLine(*novel.decision, listing.rows.line(i)));
        }
    }
    if (listing.rows.empty())
    {
        listing.status = SplitStatus::NoChapter;
        listing.looksLike = looksLike;
        std::u16string text(m::kNoHeadingFound.substr(1));
        if (guess == EncodingGuess::Utf8)
        {
            text += m::kLooksLikeUtf8;
        }
        else if (guess == EncodingGuess::Utf16)
        {
            text += m::kLooksLikeUtf16;
        }
        else if (guess == EncodingGuess::Utf32)
        {
            text += m::kLooksLikeUtf32;
        }
        host.ShowMessage(MessageKind::Completion,
                         text + listing.headingDecision + encodingText + undecidedText +
                             novel.plan.headings.note,
                         {});
        return listing;
    }
    listing.status = SplitStatus::Completed;
    std::u16string text = m::FormatText(
        m::kChaptersListed, m::GroupedDecimal(static_cast<std::int64_t>(listing.rows.size())));
    if (listing.suspects > 0)
    {
        text += m::FormatText(m::kSuspectsAmong, m::GroupedDecimal(listing.suspects));
    }
    host.ShowMessage(MessageKind::Completion,
                     text + listing.headingDecision + encodingText + undecidedText +
                         novel.plan.headings.note,
                     {});
    return listing;
}

} // namespace

ChapterListing ListChapters(const SplitSettings& settings, const SplitOptions& options,
                            RunHost& host)
{
    std::optional<EncodingChoice> again;
    ChapterListing listing = ListOnce(settings, options, host, nullptr, again);
    if (again)
    {
        const EncodingChoice known = *again;
        again.reset();
        listing = ListOnce(settings, options, host, &known, again);
    }
    return listing;
}

} // namespace velloc
