// The chapter list: the split's scan into a sink that writes nothing, then the suspects.
#include "engine/run/chapter_listing.h"

#include "engine/heading/heading_classifier.h"
#include "engine/output/chapter_list_sink.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/converting_sink.h"
#include "engine/output/tee_sink.h"
#include "engine/run/chapter_flags.h"
#include "engine/run/chapter_flags_sink.h"
#include "engine/run/encoding_choice.h"
#include "engine/run/heading_setup.h"
#include "engine/run/messages.h"
#include "engine/run/no_heading.h"
#include "engine/run/open_novel.h"
#include "engine/run/run_texts.h"
#include "engine/scan/line_loop.h"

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

std::vector<std::uint32_t> FlagsWithout(const ChapterListing& listing,
                                        const std::vector<bool>& ordinary)
{
    std::vector<std::uint32_t> flags(listing.rows.size(), kSuspectNone);
    const std::size_t judged = std::min(listing.judged.size(), listing.headings.size());
    // The chapters that remain, as the split's scan would give them to the analysis.
    SuspectChapters remaining;
    std::vector<std::size_t> rowOf; // by remaining chapter
    std::u16string_view previous;   // the heading that remains before the next one
    std::size_t next = 0;           // the kept judgement of the next row with a heading
    for (std::size_t i = 0; i < listing.rows.size() && next < judged; ++i)
    {
        if (listing.rows[i].number == 0)
        {
            continue; // the front matter: no heading
        }
        const std::size_t k = next++;
        if (i < ordinary.size() && ordinary[i])
        {
            // Text of the chapter before; before the first one, of the front matter, which
            // is not judged.
            if (!remaining.empty())
            {
                remaining.back().AddBody(listing.headings[k].lineBytes +
                                         listing.judged[k].bodySize());
            }
            continue;
        }
        SuspectChapter chapter = listing.judged[k];
        chapter.JudgeAfter(listing.headings[k].text, previous);
        remaining.push_back(chapter);
        rowOf.push_back(i);
        previous = listing.headings[k].text;
    }
    FlagSuspects(remaining);
    for (std::size_t j = 0; j < remaining.size(); ++j)
    {
        flags[rowOf[j]] = remaining[j].flags();
    }
    return flags;
}

std::u16string TitleInFolder(const ChapterRow& row)
{
    std::u16string text(row.folder.empty() ? std::u16string_view()
                                           : row.file.substr(0, row.folder.size() + 1));
    return text.append(row.title);
}

namespace
{

// The scan of the list: into a sink that keeps each chapter's row and writes nothing, with the
// suspects' watch beside it; cancelled when the scan for the widths of the numbers was.
LineLoopResult ScanForList(OpenNovel& novel, const SplitOptions& options, RunHost& host,
                           SuspectSink& suspects, std::optional<ChapterListSink>& sink)
{
    LineLoopResult result;
    TxtNaming naming;
    if (!NamingOf(options, novel, host, naming))
    {
        result.cancelled = true;
        return result;
    }
    sink.emplace(naming);
    // With an output encoding the files are measured as the split writes them, converted; the
    // suspects are judged by the novel's own bytes, as the split judges them.
    const ScanOptions& scan = novel.scan;
    std::optional<ConvertingSink> converting;
    if (scan.target != nullptr)
    {
        converting.emplace(*sink, novel.decoder(), *scan.target, scan.targetMark, scan.replacement);
    }
    TeeSink both(converting ? static_cast<ChapterSink&>(*converting) : *sink, suspects);
    return ScanChapters(novel.reader, *novel.classifier, both, host, kDefaultBlockSize, scan);
}

// The rows of the chapters the sink kept, judged by the suspects' analysis. With only the book,
// no chapter file is written: the rows name none. (The number and title are still those a file
// would have; the book's pages go by the same headings.)
ChapterRows RowsOf(ChapterRows rows, const SuspectChapters& judged, bool files)
{
    if (!files)
    {
        rows.DropFiles();
    }
    std::size_t next = 0; // the judged chapter of the next row that has a heading
    for (std::size_t i = 0; i < rows.size() && next < judged.size(); ++i)
    {
        // Front matter has no heading to judge: it stays out of the suspects.
        if (!rows.frontMatter(i))
        {
            const SuspectChapter& judgement = judged[next++];
            rows.Judge(i, judgement.flags(), judgement.headingNumber(), judgement.volume());
        }
    }
    return rows;
}

// The summary of a list read to its end, before its encoding lines and closing notes.
std::u16string SummaryText(const ChapterListing& listing, const NoHeadingFindings& findings)
{
    namespace m = messages;
    if (listing.rows.empty())
    {
        return NoHeadingText(findings) + listing.headingDecision;
    }
    std::u16string text = m::FormatText(
        m::kChaptersListed, m::GroupedDecimal(static_cast<std::int64_t>(listing.rows.size())));
    if (listing.suspects > 0)
    {
        text += m::FormatText(m::kSuspectsAmong, m::GroupedDecimal(listing.suspects));
    }
    return text + listing.headingDecision;
}

// One reading of the novel for the list. With auto it reads as the split does: a sample that
// reads as UTF-8 is taken for the whole, and the scan's count of bad bytes tells; when there
// are some and the whole detection chooses another encoding, `again` is that choice and the
// list (empty, no message) is to be made once more in it.
ChapterListing ListOnce(const SplitSettings& settings, const SplitOptions& options, RunHost& host,
                        ListKeeps keeps, const EncodingChoice* known,
                        std::optional<EncodingChoice>& again)
{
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
    SuspectSink suspects(novel.keywords(), novel.decoder().LineFeed());
    if (novel.decision)
    {
        suspects.SetMissedInside(&novel.decision->missedInside);
    }
    if (keeps == ListKeeps::Judgements)
    {
        suspects.KeepHeadings(&listing.headings, novel.scan.byteOrderMark);
    }
    std::optional<ChapterListSink> sink;
    const LineLoopResult result = ScanForList(novel, options, host, suspects, sink);
    if (std::optional<EncodingChoice> retry = ConfirmOrRetry(novel.reader, novel.choice, result))
    {
        again = retry;
        return listing;
    }
    const std::u16string encodingText = EncodingLines(novel.choice, BadBytesOf(novel, result));
    const NoHeadingFindings findings = LookWhyNoHeading(novel, result, settings.headingLimit, host);
    listing.suggestion = findings.suggestion;
    listing.suggestedForm = findings.suggestedForm;
    listing.suggestedLines = findings.suggestedLines;
    novel.reader.Close();

    listing.suspects = FlagSuspects(suspects.chapters());
    const SuspectChapters& judged = suspects.chapters();
    if (keeps == ListKeeps::Judgements)
    {
        listing.judged.reserve(judged.size());
        for (std::size_t i = 0; i < judged.size(); ++i)
        {
            listing.judged.push_back(judged[i]);
        }
    }
    listing.rows =
        RowsOf(sink ? sink->TakeRows() : ChapterRows(), suspects.chapters(), !options.epubOnly);
    if (result.cancelled)
    {
        listing.status = SplitStatus::Cancelled;
        return listing;
    }
    if (novel.decision)
    {
        listing.headingDecision = DecisionText(*novel.decision);
        for (std::size_t i = 0; i < listing.rows.size(); ++i)
        {
            listing.rows.SetHeadingForm(i, FormOfLine(*novel.decision, listing.rows.line(i)));
        }
    }
    listing.status = listing.rows.empty() ? SplitStatus::NoChapter : SplitStatus::Completed;
    if (listing.rows.empty())
    {
        listing.looksLike = findings.looksLike;
    }
    host.ShowMessage(MessageKind::Completion,
                     SummaryText(listing, findings) + encodingText + ClosingNotes(novel), {});
    return listing;
}

} // namespace

ChapterListing ListChapters(const SplitSettings& settings, const SplitOptions& options,
                            RunHost& host, ListKeeps keeps)
{
    std::optional<EncodingChoice> again;
    ChapterListing listing = ListOnce(settings, options, host, keeps, nullptr, again);
    if (again)
    {
        const EncodingChoice known = *again;
        again.reset();
        listing = ListOnce(settings, options, host, keeps, &known, again);
    }
    return listing;
}

} // namespace velloc
