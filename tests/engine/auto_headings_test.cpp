// The heading form decided from the novel (--auto-headings): the forms read from a line, the
// decision over whole novels (contents pages, long titles, mixed forms, section words), what the
// run says of it, and the suspects on titles that real novels have.
#include "engine/heading/chapter_number.h"
#include "engine/heading/heading_form.h"
#include "engine/heading/sentence_test.h"
#include "engine/run/chapter_listing.h"
#include "engine/run/heading_decision.h"
#include "engine/run/split_run.h"
#include "engine/text/utf8.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace velloc
{
namespace
{

using test::FakeHost;
using test::Printable;
using test::TempFolder;
using test::WriteFileBytes;

TEST(HeadingFormTest, EveryFormWithItsNumber)
{
    struct Case
    {
        const char16_t* line;
        FormKind kind;
        std::int64_t number; // -1: none
        const char16_t* name;
    };
    const Case cases[] = {
        {u"第十二回　說楔子敷陳大義", FormKind::Ordinal, 12, u"第…回"},
        {u"　　第12章 风起", FormKind::Ordinal, 12, u"第…章"},
        {u"第１２章", FormKind::Ordinal, 12, u"第…章"},
        {u"第壹佰零贰节 夜", FormKind::Ordinal, 102, u"第…节"},
        {u"第 3 幕 重逢", FormKind::Ordinal, 3, u"第…幕"},
        {u"第五集", FormKind::Ordinal, 5, u"第…集"},
        {u"第七話 雨", FormKind::Ordinal, 7, u"第…话"},
        {u"第二卷 北上", FormKind::Ordinal, 2, u"第…卷"},
        {u"第四部", FormKind::Ordinal, 4, u"第…部"},
        {u"第九篇", FormKind::Ordinal, 9, u"第…篇"},
        {u"【第12章】 风起", FormKind::Ordinal, 12, u"【第…章】"},
        {u"第三五十六章 …（第三更）", FormKind::Ordinal, -1, u"第…章"},
        {u"    第八十—回　白亭董女談詩", FormKind::Ordinal, -1, u"第…回"},
        {u"Chapter 12", FormKind::Word, 12, u"Chapter …"},
        {u"CHAPTER XII.", FormKind::Word, 12, u"Chapter …"},
        {u"Chapter I.]", FormKind::Word, 1, u"Chapter …"},
        {u"CHAPTER 56. Of the Less Erroneous Pictures of Whales", FormKind::Word, 56, u"Chapter …"},
        {u"Part 3", FormKind::Word, 3, u"Part …"},
        {u" Letter 4", FormKind::Word, 4, u"Letter …"},
        {u"12 标题", FormKind::Numbered, 12, u"12 …"},
        {u"012 标题", FormKind::Numbered, 12, u"12 …"},
        {u"12、标题", FormKind::Numbered, 12, u"12、…"},
        {u"12. 标题", FormKind::Numbered, 12, u"12. …"},
        {u"【12】 标题", FormKind::Bracketed, 12, u"【12】…"},
        {u"48|【48】 标题", FormKind::Bracketed, 48, u"12|【12】…"},
        {u"尾 声", FormKind::Section, -1, u"尾声"},
        {u"序　章", FormKind::Section, -1, u"序章"},
        {u"　　楔 子    ", FormKind::Section, -1, u"楔子"},
        {u"緣起首回　開宗明義閒評兒女英雄", FormKind::Section, -1, u"緣起"},
        {u"Epilogue", FormKind::Section, -1, u"Epilogue"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Printable(c.line));
        const std::optional<HeadingFormMatch> match = MatchHeadingForm(c.line);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->key.kind, c.kind);
        EXPECT_EQ(match->number, c.number);
        EXPECT_EQ(FormName(match->key), c.name);
        EXPECT_EQ(HeadingFormKey::Unpacked(match->key.Packed()).Packed(), match->key.Packed());
    }
    // Lines of the story that only start like a heading.
    for (const char16_t* line :
         {u"第三回合，他又输了", u"第一部分", u"12.5 元一斤", u"1999年", u"Chapters 3",
          u"Partly 3 cloudy", u"Chapter IIII", u"尾声将至，他说", u"12", u"第二天", u""})
    {
        SCOPED_TRACE(Printable(line));
        EXPECT_FALSE(MatchHeadingForm(line).has_value());
    }
    EXPECT_EQ(FormKeywords(MatchHeadingForm(u"第一回")->key), u"第 回");
    EXPECT_EQ(FormKeywords(MatchHeadingForm(u"Chapter 1")->key), u"");
}

class AutoHeadingsTest : public testing::Test
{
protected:
    SplitSettings Settings(const std::u16string& novel)
    {
        WriteFileBytes(m_folder.path() / "书.txt", Utf16ToUtf8(novel));
        SplitSettings settings;
        settings.keywordText = u"第  章";
        settings.sourcePath = m_folder.U16("书.txt");
        settings.headingLimit = 15;
        return settings;
    }
    static SplitOptions Auto()
    {
        SplitOptions options;
        options.sourceEncoding = SourceEncoding::Utf8;
        options.autoHeadings = true;
        return options;
    }
    std::vector<std::int64_t> Lines(const std::u16string& novel,
                                    const SplitOptions& options = Auto())
    {
        m_host.messages.clear();
        m_listing = ListChapters(Settings(novel), options, m_host);
        std::vector<std::int64_t> lines;
        for (const ChapterRow& row : m_listing.rows)
        {
            lines.push_back(row.line);
        }
        return lines;
    }

    TempFolder m_folder;
    FakeHost m_host;
    ChapterListing m_listing;
};

// A paragraph of ordinary text, `lines` lines of it.
std::u16string Body(int lines = 3)
{
    std::u16string body;
    for (int i = 0; i < lines; ++i)
    {
        body += u"　　天刚亮，他走出了山村的门，回头看了一眼，又往前走去，路上没有人。\n";
    }
    return body;
}

std::u16string Chinese(int n)
{
    const char16_t* const digits[] = {u"",   u"一", u"二", u"三", u"四",
                                      u"五", u"六", u"七", u"八", u"九"};
    std::u16string text;
    if (n >= 10)
    {
        text += n >= 20 ? std::u16string(digits[n / 10]) : u"";
        text += u"十";
    }
    return text + digits[n % 10];
}

// A classical novel: a contents page, a 楔子, 回 with couplet titles, a 后记; the 楔子 of the
// contents page, the front matter and the 后记's mention in the story are no headings.
TEST_F(AutoHeadingsTest, ChapteredNovelWithContentsAndSections)
{
    std::u16string novel = u"某某演義\n目錄\n楔子\n";
    for (int n = 1; n <= 6; ++n)
    {
        novel += u"第" + Chinese(n) + u"回　甲乙丙丁　戊己庚辛\n";
    }
    novel += u"序\n" + Body(2);       // lines 10-12
    novel += u"　　楔 子\n" + Body(); // line 13
    std::vector<std::int64_t> expected = {13};
    std::int64_t line = 17;
    for (int n = 1; n <= 6; ++n)
    {
        novel += u"第" + Chinese(n) + u"回　甲乙丙丁　戊己庚辛\n" + Body();
        expected.push_back(line);
        line += 4;
    }
    novel += u"后记\n" + Body(1);
    expected.push_back(line);
    EXPECT_EQ(Lines(novel), expected);
    ASSERT_FALSE(m_host.messages.empty());
    EXPECT_NE(m_host.messages.back().text.find(
                  u"按“第…回”、“楔子”、“后记”识别章节标题（自动识别：6 个标题依次编号 1–6）"),
              std::u16string::npos)
        << Printable(m_host.messages.back().text);
    EXPECT_EQ(m_listing.rows[1].headingForm, u"第…回");
    EXPECT_EQ(m_listing.rows[0].headingForm, u"楔子");

    // In UTF-16 the pass reads as the scan does, and decides the same.
    std::string wide = "\xFF\xFE";
    for (const char16_t unit : novel)
    {
        wide += static_cast<char>(unit & 0xFF);
        wide += static_cast<char>(unit >> 8);
    }
    WriteFileBytes(m_folder.path() / "宽.txt", wide);
    SplitSettings settings = Settings(novel);
    settings.sourcePath = m_folder.U16("宽.txt");
    SplitOptions options = Auto();
    options.sourceEncoding = SourceEncoding::Utf16Le;
    std::vector<std::int64_t> lines;
    for (const ChapterRow& row : ListChapters(settings, options, m_host).rows)
    {
        lines.push_back(row.line);
    }
    EXPECT_EQ(lines, expected);
}

// A numbered line is a heading even with a long title (an English subtitle, a site address)
// when it is in sequence; a long line out of sequence is text; a part label above every
// chapter is no heading.
TEST_F(AutoHeadingsTest, LongTitlesInSequenceAndRepeatedLabels)
{
    std::u16string novel;
    std::vector<std::int64_t> expected;
    std::int64_t line = 1;
    for (int n = 1; n <= 5; ++n)
    {
        novel += u"第一卷\n";
        novel += u"第" + Chinese(n) +
                 u"章 归来 The Return of the Old Friend www.example-novel-site.com/book/12\n" +
                 Body();
        expected.push_back(line + 1);
        line += 5;
    }
    novel += u"第九章 这一行也很长，超过了标题的字数限制，而且编号不接着前面的章节，所以是正文\n";
    novel += u"第三章写得不好。\n"; // short, but a sentence out of sequence
    EXPECT_EQ(Lines(novel), expected);
}

// What download sites do to headings: a contents page the first chapter follows at once, 正文
// before a heading, the volume's name before the chapter's, digits in one heading and Chinese
// numerals in the next, a heading written twice.
TEST_F(AutoHeadingsTest, HeadingsAsDownloadSitesWriteThem)
{
    std::u16string novel = u"目录\n第1章 甲\n第2章 乙\n第3章 丙\n第4章 丁\n";
    const std::u16string headings[] = {u"第1章 甲", u"正文 第二章 乙", u"第一卷 第3章 丙",
                                       u"第4章 丁"};
    std::vector<std::int64_t> expected;
    std::int64_t line = 6;
    for (const std::u16string& heading : headings)
    {
        novel += heading + u"\n";
        expected.push_back(line);
        if (line == 6 + 4) // the third is written twice
        {
            novel += heading + u"\n";
            ++line;
        }
        novel += Body();
        line += 4;
    }
    EXPECT_EQ(Lines(novel), expected);
    EXPECT_NE(m_host.messages.back().text.find(u"4 个标题依次编号 1–4"), std::u16string::npos)
        << Printable(m_host.messages.back().text);
    // A contents page at the end is no heading either.
    EXPECT_EQ(Lines(novel + u"目录\n第1章 甲\n第2章 乙\n第3章 丙\n第4章 丁\n"), expected);
}

// With volume keywords the volume lines stay volumes beside the decided chapters.
TEST_F(AutoHeadingsTest, VolumesBesideTheDecidedForm)
{
    std::u16string novel = u"上卷 风\n";
    for (int n = 1; n <= 4; ++n)
    {
        if (n == 3)
        {
            novel += u"下卷 雨\n";
        }
        novel += u"第" + Chinese(n) + u"回 甲乙\n" + Body();
    }
    SplitOptions options = Auto();
    options.volumeKeywords = u" 卷";
    const std::vector<std::int64_t> lines = Lines(novel, options);
    std::vector<std::u16string> files;
    for (const ChapterRow& row : m_listing.rows)
    {
        files.emplace_back(row.file);
    }
    EXPECT_EQ(lines, (std::vector<std::int64_t>{2, 6, 11, 15}));
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].substr(0, 4), u"1 上卷");
    EXPECT_EQ(files[2].substr(0, 4), u"2 下卷");
}

// Letters, then chapters numbered from 1 again: both forms, in the order of the text.
TEST_F(AutoHeadingsTest, MixedFormsAndNumberedLines)
{
    std::u16string novel = u"Contents\n Letter 1\n Letter 2\n Chapter 1\n Chapter 2\n Chapter 3\n";
    std::vector<std::int64_t> expected;
    std::int64_t line = 7;
    const std::u16string body = u"It was a cold morning, and the ship lay still in the ice.\n"
                                u"We waited for the wind; it came at noon, from the north.\n"
                                u"The men were glad of it, and so was I, for the cold was "
                                u"bitter and the days were short.\n"
                                u"Of the rest of that day I remember little: the ice, the "
                                u"dogs, the low sun that never rose far above the sea.\n\n";
    for (const std::u16string heading :
         {u"Letter 1", u"Letter 2", u"Chapter 1", u"Chapter 2", u"Chapter 3"})
    {
        novel += heading + u"\n" + body;
        expected.push_back(line);
        line += 6;
    }
    EXPECT_EQ(Lines(novel), expected);

    // Numbered lines and the 48|【48】 form, each a novel's only form.
    for (const std::u16string form : {u"%、风起", u"%|【%】 风起", u"0% 风起"})
    {
        std::u16string text;
        for (int n = 1; n <= 4; ++n)
        {
            std::u16string heading = form;
            for (std::size_t at = heading.find(u'%'); at != std::u16string::npos;
                 at = heading.find(u'%'))
            {
                heading.replace(at, 1, Utf8ToUtf16(std::to_string(n)));
            }
            text += heading + u"\n" + Body();
        }
        EXPECT_EQ(Lines(text), (std::vector<std::int64_t>{1, 5, 9, 13})) << Printable(form);
    }
}

// Sections numbered from 1 inside each chapter are no chapters; with no form in sequence the
// keywords decide, and the run says so.
TEST_F(AutoHeadingsTest, SectionsInsideChaptersAndNothingDecided)
{
    std::u16string novel;
    for (int n = 1; n <= 3; ++n)
    {
        novel += u"第" + Chinese(n) + u"章\n";
        for (int s = 1; s <= 3; ++s)
        {
            novel += Utf8ToUtf16(std::to_string(s)) + u"、小节\n" + Body();
        }
    }
    EXPECT_EQ(Lines(novel), (std::vector<std::int64_t>{1, 14, 27}));

    EXPECT_EQ(Lines(u"一段话。\n第一章 只有一章\n" + Body()), (std::vector<std::int64_t>{2}));
    EXPECT_NE(m_host.messages.back().text.find(u"自动识别没有找到依次编号的章节标题"),
              std::u16string::npos);
}

// A run that finds no heading names the form that would have found them.
TEST_F(AutoHeadingsTest, NoHeadingSuggestsTheForm)
{
    std::u16string novel;
    for (int n = 1; n <= 4; ++n)
    {
        novel += u"第" + Chinese(n) + u"回 甲乙\n" + Body();
    }
    SplitOptions options;
    options.sourceEncoding = SourceEncoding::Utf8;
    const SplitOutcome outcome = RunSplit(Settings(novel), options, m_host);
    EXPECT_EQ(outcome.status, SplitStatus::NoChapter);
    EXPECT_EQ(outcome.suggestion,
              u"有 4 行形如“第…回”：可以用 -k \"第 回\" 或 --auto-headings 再分割一次。");
    const SplitOutcome decided = RunSplit(Settings(novel), Auto(), m_host);
    EXPECT_EQ(decided.chaptersFound, 4);
    EXPECT_TRUE(decided.suggestion.empty());
    EXPECT_NE(m_host.messages.back().text.find(u"按“第…回”识别章节标题"), std::u16string::npos);

    options.sourceEncoding = SourceEncoding::Utf8;
    std::u16string english;
    for (int n = 1; n <= 3; ++n)
    {
        english += u"Chapter " + Utf8ToUtf16(std::to_string(n)) + u"\n" + Body();
    }
    EXPECT_EQ(RunSplit(Settings(english), options, m_host).suggestion,
              u"有 3 行形如“Chapter …”：可以用 --auto-headings 再分割一次。");
    EXPECT_TRUE(RunSplit(Settings(Body()), options, m_host).suggestion.empty());
}

// Titles that end like a sentence, in sequence: no suspect, no gap after them, and --strict
// keeps them; a numeral that does not read holds its place without a number.
TEST_F(AutoHeadingsTest, SuspectsOnRealTitles)
{
    const std::u16string novel = u"第33章 出门\n" + Body() + u"第34章 你想干啥？\n" + Body() +
                                 u"第35章 走吧！\n" + Body() + u"第三五十六章 夜（第三更）\n" +
                                 Body() + u"第37章 “他来了。”\n" + Body() + u"第38章 归来\n" +
                                 Body() + u"“你看到第三章了吗？”\n" + Body();
    SplitOptions options;
    options.sourceEncoding = SourceEncoding::Utf8;
    EXPECT_EQ(Lines(novel, options), (std::vector<std::int64_t>{1, 5, 9, 13, 17, 21, 25}));
    std::vector<std::uint32_t> flags;
    for (const ChapterRow& row : m_listing.rows)
    {
        flags.push_back(row.flags);
    }
    EXPECT_EQ(flags, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, kSuspectSentence}));
    EXPECT_EQ(m_listing.rows[3].headingNumber, -1);
    options.strict = true;
    EXPECT_EQ(Lines(novel, options), (std::vector<std::int64_t>{1, 5, 9, 13, 17, 21}));
}

// A chapter about twice its neighbours with a line of the decided form inside it (too long
// for a heading out of sequence) is where a heading was likely missed: huge, though the median
// would not say so.
TEST_F(AutoHeadingsTest, HugeWhereAHeadingWasLikelyMissed)
{
    std::u16string novel;
    for (const std::u16string heading :
         {u"第一章 甲", u"第二章 乙", u"第三章 丙",
          u"第十四章 丁 这一行的标题很长很长，超过了标题的字数限制，编号又不接着前面的章节",
          u"第五章 戊", u"第六章 己"})
    {
        novel += heading + u"\n" + Body(6);
    }
    EXPECT_EQ(Lines(novel), (std::vector<std::int64_t>{1, 8, 15, 29, 36}));
    std::vector<std::uint32_t> flags;
    for (const ChapterRow& row : m_listing.rows)
    {
        flags.push_back(row.flags);
    }
    EXPECT_EQ(flags, (std::vector<std::uint32_t>{0, 0, kSuspectHuge, kSuspectNumberGap, 0}));
    // Without the option, the same chapters are judged by the median alone.
    SplitOptions plain;
    plain.sourceEncoding = SourceEncoding::Utf8;
    Lines(novel, plain);
    for (const ChapterRow& row : m_listing.rows)
    {
        EXPECT_EQ(row.flags & kSuspectHuge, 0u);
    }
}

TEST(ChapterNumberTest, NumeralsThatDoNotReadAndLaterOrdinals)
{
    EXPECT_FALSE(ReadChapterNumber(u"第三五十六章 …（第三更）").has_value());
    EXPECT_FALSE(ReadChapterNumber(u"第八十—回　白亭").has_value());
    EXPECT_FALSE(ReadChapterNumber(u"第—百回　建奇勳").has_value());
    EXPECT_EQ(ReadChapterNumber(u"第十章 第一次").value_or(-1), 10);
    EXPECT_EQ(ReadChapterNumber(u"第二卷 第三幕").value_or(-1), 3);
    EXPECT_TRUE(ReadsLikeSentence(u"他走了．", {}));
}

} // namespace
} // namespace velloc
