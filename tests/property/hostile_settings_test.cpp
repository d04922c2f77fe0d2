// Settings no one would type, which a script or a pasted text can still give: keywords of
// thousands of pieces or a megabyte, limits at the 32-bit edges, paths with every character the
// file system allows. Each run must end with a clear outcome and lose nothing.
#include "engine/run/split_run.h"
#include "engine/text/utf8.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/novel_generator.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::ChapterFileNames;
using test::ConcatenatedChapters;
using test::FakeHost;
using test::ModelSplit;
using test::Printable;
using test::TempFolder;
using test::WriteFileBytes;

const std::string kHeading1 = "\xB5\xDA\xD2\xBB\xD5\xC2"; // 第一章
const std::string kHeading2 = "\xB5\xDA\xB6\xFE\xD5\xC2"; // 第二章

// A novel of many short lines, every one a candidate by length, half of them holding 第 and 章.
std::string ManyShortLines(std::size_t count)
{
    std::string novel;
    for (std::size_t i = 0; i < count; ++i)
    {
        novel += (i % 2 == 0 ? kHeading1 : std::string("body line")) + "\r\n";
    }
    return novel;
}

class HostileSettingsTest : public testing::Test
{
protected:
    // Runs over `novel` and checks the result against the model.
    SplitOutcome RunAndCheck(const std::string& novel, const std::u16string& keywords,
                             std::int32_t limit)
    {
        WriteFileBytes(m_folder.path() / "n.txt", novel);
        fs::remove_all(m_folder.path() / "n");
        m_host.messages.clear();
        const SplitOutcome outcome = RunSplit({keywords, m_folder.U16("n.txt"), limit}, m_host);
        EXPECT_EQ(m_host.messages.size(), 1u);
        const std::optional<test::ExpectedSplit> expected = ModelSplit(novel, keywords, limit);
        if (expected)
        {
            EXPECT_EQ(outcome.status,
                      expected->chapters.empty() ? SplitStatus::NoChapter : SplitStatus::Completed);
            EXPECT_EQ(outcome.chaptersFound, static_cast<std::int64_t>(expected->chapters.size()));
            EXPECT_TRUE(ConcatenatedChapters(m_folder.path() / "n") == expected->allChapters);
        }
        return outcome;
    }

    TempFolder m_folder;
    FakeHost m_host;
};

// Thousands of pieces: repeated ones that every heading holds, and distinct ones of which every
// line lacks at least one.
TEST_F(HostileSettingsTest, ThousandsOfKeywordPieces)
{
    std::u16string repeated;
    for (int i = 0; i < 5000; ++i)
    {
        repeated += i % 2 == 0 ? u"第 " : u"章 ";
    }
    EXPECT_EQ(RunAndCheck(ManyShortLines(2000), repeated, 15).chaptersFound, 1000);

    // Thousands of different pieces, one of them missing from every line.
    std::u16string distinct = u"第 章";
    for (int i = 0; i < 5000; ++i)
    {
        distinct += u" x" + Utf8ToUtf16(std::to_string(i));
    }
    EXPECT_EQ(RunAndCheck(ManyShortLines(2000), distinct, 15).chaptersFound, 0);
}

// A megabyte of keyword text: as one piece no line can hold it; as half a million pieces under
// the largest limit, every line is tested and the run still ends.
TEST_F(HostileSettingsTest, MegabyteOfKeywordText)
{
    const std::u16string onePiece = u"第 " + std::u16string(1 << 20, u'章');
    SplitOutcome outcome = RunAndCheck(ManyShortLines(100), onePiece, 15);
    EXPECT_EQ(outcome.chaptersFound, 0);
    EXPECT_NE(m_host.messages[0].text.find(u"没有找到任何章节标题行"), std::u16string::npos);
    outcome = RunAndCheck(ManyShortLines(100), onePiece, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(outcome.chaptersFound, 0);

    std::u16string manyPieces;
    while (manyPieces.size() < (1u << 20))
    {
        manyPieces += u"章 第 ";
    }
    outcome =
        RunAndCheck(ManyShortLines(200), manyPieces, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(outcome.chaptersFound, 100);
}

// The limit at both 32-bit edges and around the smallest accepted value.
TEST_F(HostileSettingsTest, LimitsAtTheIntegerEdges)
{
    const std::string longLine = kHeading2 + std::string(100000, 'x');
    const std::string novel = "pre\n" + kHeading1 + "\n" + longLine + "\n" + kHeading1 + "\n";
    const std::u16string refusal =
        u"设置不合理\ntxt文件、章节名称包含字符不能为空，字数限制不小于5";
    const struct
    {
        std::int32_t limit;
        std::int64_t chapters; // -1: refused
    } cases[] = {
        {std::numeric_limits<std::int32_t>::min(), -1},
        {std::numeric_limits<std::int32_t>::min() + 1, -1},
        {-1, -1},
        {4, -1},
        {5, 2},
        {50001, 2}, // the long line has 100003 units: one more than twice the limit
        {50002, 3},
        {std::numeric_limits<std::int32_t>::max() - 1, 3},
        {std::numeric_limits<std::int32_t>::max(), 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.limit);
        const SplitOutcome outcome = RunAndCheck(novel, u"第  章", c.limit);
        if (c.chapters < 0)
        {
            EXPECT_EQ(outcome.status, SplitStatus::Refused);
            ASSERT_EQ(m_host.messages.size(), 1u);
            EXPECT_EQ(Printable(m_host.messages[0].text), Printable(refusal));
            EXPECT_FALSE(fs::exists(m_folder.path() / "n"));
            continue;
        }
        EXPECT_EQ(outcome.chaptersFound, c.chapters);
    }
}

// Every byte a file name may hold (all but NUL and '/'), invalid UTF-8 included, spread over a
// few novels so that each path stays under the length limit: the folder is made beside the
// novel under the same characters and the chapters arrive.
TEST_F(HostileSettingsTest, SourcePathWithEveryAllowedCharacter)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
    {
        if (byte != '/')
        {
            all += static_cast<char>(byte);
        }
    }
    const std::string novel = "pre\r\n" + kHeading1 + "\r\nbody\r\n";
    for (std::size_t start = 0; start < all.size(); start += 64)
    {
        const std::string name = all.substr(start, 64);
        SCOPED_TRACE("bytes from " + std::to_string(static_cast<unsigned char>(name[0])));
        const fs::path source = m_folder.path() / (name + ".txt");
        WriteFileBytes(source, novel);
        FakeHost host;
        const std::u16string sourcePath = Utf8ToUtf16(source.native());
        const SplitOutcome outcome = RunSplit({u"第  章", sourcePath, 15}, host);
        ASSERT_EQ(outcome.status, SplitStatus::Completed);
        EXPECT_EQ(outcome.outputFolder, sourcePath.substr(0, sourcePath.size() - 4));
        const fs::path out = m_folder.path() / name;
        EXPECT_EQ(ChapterFileNames(out), std::vector<std::string>{"1 第一章 .txt"});
        EXPECT_EQ(ConcatenatedChapters(out), kHeading1 + "\r\nbody\r\n");
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].text.find(outcome.outputFolder), std::u16string::npos);
    }
}

} // namespace
} // namespace velloc
