// The chapter list and its suspects on whole novels, and the corrections that act on them.
#include "engine/run/chapter_listing.h"
#include "engine/run/split_run.h"
#include "engine/text/decoder.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace velloc
{
namespace
{

using test::ChapterFileNames;
using test::FakeHost;
using test::Printable;
using test::TempFolder;
using test::WriteFileBytes;

std::string Gbk(std::u16string_view text)
{
    std::string bytes;
    EXPECT_TRUE(Cp936Decoder().Encode(text, bytes));
    return bytes;
}

// A paragraph of ordinary text, the same size in every chapter.
const std::u16string kBody = u"　　天刚亮，他走出了山村的门，回头看了一眼，又往前走去。\n"
                             u"　　路上没有人，只有风吹过山坡，草叶一起一伏。\n"
                             u"　　他想起了师父的话，脚步慢了下来，又快了起来。\n"
                             u"　　走到正午，他在一棵树下坐下，吃了两口干粮。\n";

// Every case a user meets, once each, with the line of each heading noted in the comment.
// The rows with their expected flags are in kFixtureRows below, in the same order.
std::u16string FixtureNovel()
{
    return u"书名：测试之书\n"
           u"作者：某人\n"
           u"目录\n"
           u"第一章 山村\n" // contents page
           u"第二章 出门\n"
           u"第三章 入城\n"
           u"\n"
           u"序章 山雨\n" +
           kBody + u"第一章 山村\n" + kBody + //
           u"第二章 出门\n"
           u"第二章 出门\n" + // the title again, right after itself
           kBody +
           u"第三章 入城\n" + kBody + kBody + u"他翻到第十二章，停住了。\n" + kBody +
           u"第五章 风起\n" + kBody +                                     // 4 is missing
           u"第六章 夜雨\n" + kBody + u"第六章 再见\n" + kBody +          // 6 again
           u"第七章 归途\n" + kBody + u"“你看到第三章了吗？”\n" + kBody + //
           u"第八章 对手\n" + kBody + u"第七章 旧事\n" + kBody +          // back to 7
           u"第九章 试剑\n" + kBody + u"第三章节选自他的日记\n" + kBody + //
           u"第十章 离开\n" + kBody + u"第二卷 风起云涌\n" + kBody +      // a volume line in text
           u"第一章 新城\n" + kBody + u"第二章 旧友\n" + kBody +          //
           u"番外 师兄的故事\n" + kBody;
}

struct ExpectedRow
{
    const char16_t* title;
    std::uint32_t flags;
};

const ExpectedRow kFixtureRows[] = {
    {u"第一章 山村", kSuspectContents},
    {u"第二章 出门", kSuspectContents},
    {u"第三章 入城", kSuspectContents},
    {u"序章 山雨", 0},
    {u"第一章 山村", 0},
    {u"第二章 出门", 0},
    {u"第二章 出门", kSuspectRepeatedTitle},
    {u"第三章 入城", 0},
    {u"他翻到第十二章，停住了。", kSuspectSentence},
    {u"第五章 风起", kSuspectNumberGap},
    {u"第六章 夜雨", 0},
    {u"第六章 再见", kSuspectNumberRepeat},
    {u"第七章 归途", 0},
    {u"“你看到第三章了吗？”", kSuspectSentence},
    {u"第八章 对手", 0},
    {u"第七章 旧事", kSuspectNumberBack},
    {u"第九章 试剑", 0},
    {u"第三章节选自他的日记", kSuspectSentence},
    {u"第十章 离开", 0},
    {u"第一章 新城", 0},
    {u"第二章 旧友", 0},
    {u"番外 师兄的故事", 0},
};

class ChapterListingTest : public testing::Test
{
protected:
    SplitSettings Settings(const std::u16string& novel, const std::string& name = "书.txt")
    {
        WriteFileBytes(m_folder.path() / name, Gbk(novel));
        SplitSettings settings;
        settings.keywordText = u"第  章";
        settings.sourcePath = m_folder.U16(name);
        settings.headingLimit = 15;
        return settings;
    }

    TempFolder m_folder;
    FakeHost m_host;
};

TEST_F(ChapterListingTest, FixtureFlagsEachCaseOnceAndNothingElse)
{
    SplitOptions options;
    options.sections = true;
    const ChapterListing listing = ListChapters(Settings(FixtureNovel()), options, m_host);
    ASSERT_EQ(listing.status, SplitStatus::Completed);
    ASSERT_EQ(listing.rows.size(), std::size(kFixtureRows));
    std::int64_t flagged = 0;
    for (std::size_t i = 0; i < listing.rows.size(); ++i)
    {
        const ChapterRow& row = listing.rows[i];
        SCOPED_TRACE(Printable(row.title));
        EXPECT_EQ(row.number, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(row.title, kFixtureRows[i].title);
        EXPECT_EQ(row.flags, kFixtureRows[i].flags);
        flagged += row.flags != 0 ? 1 : 0;
    }
    EXPECT_EQ(listing.suspects, flagged);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].text, u"22 个章节，其中 10 个可疑");
    // Writes nothing, makes no folder.
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "书"));
}

// What the list says is what a split writes: numbers, names and sizes of the files.
TEST_F(ChapterListingTest, ListIsWhatASplitWrites)
{
    const SplitSettings settings = Settings(FixtureNovel() + u"第十一章 尾巴"); // no final LF
    for (const bool sections : {false, true})
    {
        SCOPED_TRACE(sections);
        SplitOptions options;
        options.sections = sections;
        options.notHeadingLines = {12}; // the repeated title
        options.strict = true;
        const ChapterListing listing = ListChapters(settings, options, m_host);
        options.clean = true;
        ASSERT_EQ(RunSplit(settings, options, m_host).status, SplitStatus::Completed);
        const std::vector<std::string> names = ChapterFileNames(m_folder.path() / "书");
        ASSERT_EQ(names.size(), listing.rows.size());
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            const ChapterRow& row = listing.rows[i];
            const std::filesystem::path file = m_folder.path() / "书" / names[i];
            EXPECT_EQ(std::filesystem::file_size(file), row.size) << names[i];
            EXPECT_EQ(names[i].substr(0, names[i].find(' ')), std::to_string(row.number));
        }
        std::filesystem::remove_all(m_folder.path() / "书");
    }
}

// --not-heading and --strict make the lines ordinary text of the chapter before them.
TEST_F(ChapterListingTest, CorrectionsJoinTheChapterBefore)
{
    const SplitSettings settings = Settings(u"第一章 甲\n天亮了。\n“你看到第三章了吗？”\n"
                                            u"他笑了。\n第二章 乙\n第二章 乙\n夜深了。\n");
    struct Case
    {
        std::vector<std::int64_t> notHeading;
        bool strict;
        std::vector<std::int64_t> lines; // of the headings that remain
    };
    const Case cases[] = {
        {{}, false, {1, 3, 5, 6}},        {{}, true, {1, 5, 6}}, {{6}, false, {1, 3, 5}},
        {{6, 3, 6}, false, {1, 5}},       {{1}, true, {5, 6}}, // text before the first heading is
                                                               // written nowhere
        {{2, 4, 7}, false, {1, 3, 5, 6}}, // lines that are no headings change nothing
    };
    for (const Case& c : cases)
    {
        SplitOptions options;
        options.notHeadingLines = c.notHeading;
        options.strict = c.strict;
        const ChapterListing listing = ListChapters(settings, options, m_host);
        std::vector<std::int64_t> lines;
        for (const ChapterRow& row : listing.rows)
        {
            lines.push_back(row.line);
        }
        EXPECT_EQ(lines, c.lines) << "strict " << c.strict;
    }
    // The joined chapter holds the line as text.
    SplitOptions options;
    options.notHeadingLines = {6};
    const ChapterListing listing = ListChapters(settings, options, m_host);
    ASSERT_EQ(listing.rows.size(), 3u);
    EXPECT_EQ(listing.rows[2].size, Gbk(u"第二章 乙\r\n第二章 乙\r\n夜深了。\r\n").size());
}

TEST_F(ChapterListingTest, LineNumbersPastTheEndAreRefusedBeforeAnythingIsWritten)
{
    const std::u16string novel =
        u"第一章 甲\n正文\n第二章 乙\n正文"; // 4 lines, the last without LF
    const SplitSettings settings = Settings(novel);
    struct Case
    {
        std::int64_t line;
        bool refused;
    };
    for (const Case c : {Case{4, false}, Case{5, true}, Case{0, true}, Case{-3, true}})
    {
        SCOPED_TRACE(c.line);
        SplitOptions options;
        options.notHeadingLines = {1, c.line};
        m_host.messages.clear();
        const SplitOutcome outcome = RunSplit(settings, options, m_host);
        EXPECT_EQ(outcome.status, c.refused ? SplitStatus::Refused : SplitStatus::Completed);
        EXPECT_EQ(std::filesystem::exists(m_folder.path() / "书"), !c.refused);
        ASSERT_FALSE(m_host.messages.empty());
        EXPECT_EQ(m_host.messages[0].kind,
                  c.refused ? MessageKind::Refusal : MessageKind::Completion);
        EXPECT_EQ(ListChapters(settings, options, m_host).status,
                  c.refused ? SplitStatus::Refused : SplitStatus::Completed);
        std::filesystem::remove_all(m_folder.path() / "书");
    }
    // A final 0x1A is no line of its own; a final line end ends the last line.
    WriteFileBytes(m_folder.path() / "书.txt", Gbk(u"第一章 甲\n正文\n") + "\x1A");
    SplitOptions options;
    options.notHeadingLines = {3};
    EXPECT_EQ(ListChapters(settings, options, m_host).status, SplitStatus::Refused);
    options.notHeadingLines = {2};
    EXPECT_EQ(ListChapters(settings, options, m_host).status, SplitStatus::Completed);
}

TEST_F(ChapterListingTest, NoHeadingIsNoChapterAndSaysSo)
{
    const ChapterListing listing = ListChapters(Settings(u"只有正文。\n"), {}, m_host);
    EXPECT_EQ(listing.status, SplitStatus::NoChapter);
    EXPECT_TRUE(listing.rows.empty());
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].text, u"没有找到任何章节标题行，没有写出章节文件。");
}

} // namespace
} // namespace velloc
