// The chapter list: the split's scan into a sink that writes nothing, then the suspects.
#include "engine/run/chapter_listing.h"

#include "engine/heading/heading_classifier.h"
#include "engine/io/chapter_text_io.h"
#include "engine/io/platform_file.h"
#include "engine/io/system_reason.h"
#include "engine/output/chapter_list_sink.h"
#include "engine/output/chapter_naming.h"
#include "engine/run/chapter_flags.h"
#include "engine/run/encoding_choice.h"
#include "engine/run/heading_setup.h"
#include "engine/run/messages.h"
#include "engine/run/source_encoding.h"
#include "engine/scan/split_lines.h"
#include "engine/text/encoding_guess.h"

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

// The title of a chapter's file name without its " .txt".
std::u16string RowTitle(std::u16string_view heading)
{
    std::u16string title = MakeChapterFileTitle(heading);
    constexpr std::u16string_view kSuffix = u" .txt";
    if (title.size() >= kSuffix.size() &&
        std::u16string_view(title).substr(title.size() - kSuffix.size()) == kSuffix)
    {
        title.resize(title.size() - kSuffix.size());
    }
    return title;
}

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

ChapterListing ListChapters(const SplitSettings& settings, const SplitOptions& options,
                            RunHost& host)
{
    namespace m = messages;
    ChapterListing listing;
    std::optional<HeadingSetup> headings = PrepareHeadings(settings, options, host);
    if (!headings)
    {
        return listing;
    }
    ChapterTextReader reader;
    if (const std::error_code error = reader.Open(settings.sourcePath))
    {
        listing.status = SplitStatus::SourceNotOpened;
        host.ShowMessage(MessageKind::Failure,
                         m::FormatText(m::kSourceNotOpened, platform::FullPath(settings.sourcePath),
                                       SystemReason(error)),
                         std::u16string(m::kRefusalCaption));
        return listing;
    }
    if (!CheckNotHeadingLines(reader, settings, options, host))
    {
        return listing;
    }

    // The encoding and mark as a split chooses them, so that the list is what it writes.
    const EncodingChoice choice =
        ChooseEncoding(reader, options.sourceEncoding, options.targetEncoding);
    ScanOptions scan;
    scan.byteOrderMark = MarkAtStart(reader, choice.encoding);
    HeadingClassifier classifier(*headings->rule, DecoderFor(choice.encoding),
                                 settings.headingLimit);
    classifier.SetFilter(headings->corrections.get());
    ChapterListSink sink;
    const LineLoopResult result =
        ScanChapters(reader, classifier, sink, host, kDefaultBlockSize, scan);
    const EncodingGuess guess = result.chapters.found == 0 && choice.encoding == SourceEncoding::Gbk
                                    ? GuessOtherEncoding(reader)
                                    : EncodingGuess::Gbk;
    reader.Close();

    const std::vector<ListedChapter>& chapters = sink.chapters();
    listing.rows.reserve(chapters.size());
    std::vector<SuspectInput> inputs;
    inputs.reserve(chapters.size());
    for (const ListedChapter& chapter : chapters)
    {
        ChapterRow row;
        row.number = chapter.number;
        row.line = chapter.line;
        row.offset = chapter.offset;
        row.size = chapter.size;
        row.title = RowTitle(chapter.heading);
        listing.rows.push_back(std::move(row));
        inputs.push_back(SuspectInput{chapter.heading, chapter.bodySize});
    }
    listing.suspects = FlagSuspects(listing.rows, inputs, headings->keywords());

    if (result.cancelled)
    {
        listing.status = SplitStatus::Cancelled;
        return listing;
    }
    const HeadingClassifier::Undecided& undecided = classifier.undecided();
    const std::u16string undecidedText =
        UndecidedText(undecided.count, undecided.firstLine, undecided.firstText);
    if (listing.rows.empty())
    {
        listing.status = SplitStatus::NoChapter;
        std::u16string text(m::kNoHeadingFound.substr(1));
        if (guess == EncodingGuess::Utf8)
        {
            text += m::kLooksLikeUtf8;
        }
        else if (guess == EncodingGuess::Utf16)
        {
            text += m::kLooksLikeUtf16;
        }
        host.ShowMessage(MessageKind::Completion, text + undecidedText, {});
        return listing;
    }
    listing.status = SplitStatus::Completed;
    std::u16string text = m::FormatText(
        m::kChaptersListed, m::GroupedDecimal(static_cast<std::int64_t>(listing.rows.size())));
    if (listing.suspects > 0)
    {
        text += m::FormatText(m::kSuspectsAmong, m::GroupedDecimal(listing.suspects));
    }
    host.ShowMessage(MessageKind::Completion, text + undecidedText, {});
    return listing;
}

} // namespace velloc
