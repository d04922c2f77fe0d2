// Nothing is lost: over generated and hand-made hostile novels, the chapter files in number order
// hold exactly the novel's bytes from the first heading on with CR LF line ends, and the count,
// names and report are what the heading rule says.
#include "engine/run/split_run.h"
#include "engine/text/utf8.h"
#include "tests/reference/decoding_split.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/novel_generator.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::Bytes;
using test::ChapterFileNames;
using test::ConcatenatedChapters;
using test::ExpectedSplit;
using test::FakeHost;
using test::ModelSplit;
using test::Printable;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// Shows where two long byte strings first differ, instead of printing megabytes.
std::string FirstDifference(const std::string& actual, const std::string& expected)
{
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
    {
        ++at;
    }
    auto around = [at](const std::string& s)
    {
        std::string hex;
        static const char* kDigits = "0123456789ABCDEF";
        for (std::size_t i = at >= 8 ? at - 8 : 0; i < s.size() && i < at + 8; ++i)
        {
            const auto b = static_cast<unsigned char>(s[i]);
            hex += kDigits[b >> 4];
            hex += kDigits[b & 15];
            hex += i + 1 == at ? '|' : ' ';
        }
        return hex;
    };
    return "sizes " + std::to_string(actual.size()) + " vs " + std::to_string(expected.size()) +
           ", first difference at byte " + std::to_string(at) + "\n  actual:   " + around(actual) +
           "\n  expected: " + around(expected);
}

using RunFunction = SplitOutcome (*)(const SplitSettings&, RunHost&);

// Runs one split over `novel` and checks every part of the guarantee against `expected`.
void CheckRun(RunFunction run, const std::string& novel, const std::u16string& keywords,
              std::int32_t limit, const ExpectedSplit& expected)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", novel);
    FakeHost host;
    const SplitOutcome outcome = run({keywords, folder.U16("n.txt"), limit}, host);
    const fs::path out = folder.path() / "n";

    EXPECT_EQ(outcome.status,
              expected.chapters.empty() ? SplitStatus::NoChapter : SplitStatus::Completed);
    EXPECT_EQ(outcome.chaptersFound, static_cast<std::int64_t>(expected.chapters.size()));
    EXPECT_EQ(outcome.chaptersWritten, outcome.chaptersFound);
    EXPECT_EQ(outcome.linesBeforeFirstHeading, expected.linesBeforeFirstHeading);
    const std::string all = ConcatenatedChapters(out);
    EXPECT_TRUE(all == expected.allChapters) << FirstDifference(all, expected.allChapters);

    const std::vector<std::string> names = ChapterFileNames(out);
    ASSERT_EQ(names.size(), expected.chapters.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const ExpectedSplit::Chapter& chapter = expected.chapters[i];
        EXPECT_EQ(names[i].substr(0, names[i].find(' ')), chapter.number);
        if (chapter.name)
        {
            EXPECT_EQ(names[i], *chapter.name);
        }
        const std::string bytes = ReadFileBytes(out / names[i]);
        EXPECT_TRUE(bytes == chapter.bytes)
            << names[i] << ": " << FirstDifference(bytes, chapter.bytes);
    }

    // The report names what was not written: the lines before the first heading, or that there
    // was no heading at all.
    ASSERT_EQ(host.messages.size(), 1u);
    const std::u16string& text = host.messages[0].text;
    // A run that wrote nothing does not begin with the success line.
    const bool saysDone =
        text.rfind(u"分割完成，打开看看吧!!\n各章节位于文件夹 " + folder.U16("n"), 0) == 0;
    EXPECT_EQ(saysDone, !expected.chapters.empty()) << Printable(text);
    const bool saysNoHeading = text.find(u"没有找到任何章节标题行") != std::u16string::npos;
    EXPECT_EQ(saysNoHeading, expected.chapters.empty()) << Printable(text);
    if (!expected.chapters.empty() && expected.linesBeforeFirstHeading > 0)
    {
        EXPECT_NE(text.find(u"\n第一个章节标题之前的 " +
                            Utf8ToUtf16(std::to_string(expected.linesBeforeFirstHeading)) +
                            u" 行没有写入任何章节文件。"),
                  std::u16string::npos)
            << Printable(text);
    }
}

void CheckBothPaths(const std::string& novel, const std::u16string& keywords, std::int32_t limit,
                    const ExpectedSplit& expected)
{
    {
        SCOPED_TRACE("byte path");
        CheckRun(&RunSplit, novel, keywords, limit, expected);
    }
    {
        SCOPED_TRACE("decoding path");
        CheckRun(&reference::RunSplitDecodingEveryLine, novel, keywords, limit, expected);
    }
}

TEST(GuaranteePropertyTest, GeneratedNovelsLoseNothing)
{
    std::size_t chapters = 0;
    std::size_t named = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed)
    {
        const test::GeneratedNovel novel = test::GenerateNovel(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (regenerate with GenerateNovel(" +
                     std::to_string(seed) + "))");
        CheckBothPaths(novel.bytes, novel.keywordText, novel.headingLimit, novel.expected);
        for (const ExpectedSplit::Chapter& chapter : novel.expected.chapters)
        {
            ++chapters;
            named += chapter.name.has_value() ? 1u : 0u;
        }
        if (HasFailure())
        {
            return; // one seed's failures are enough to read
        }
    }
    // The generator must really produce chapters, and the model must be able to name most of
    // them, or the name checks above prove little.
    EXPECT_GT(chapters, 2000u);
    EXPECT_GT(named, chapters * 9 / 10);
}

// The model itself, checked against results worked out by hand, so that a fault shared by the
// model and the engine cannot hide.
TEST(GuaranteePropertyTest, ModelAgreesWithHandWorkedCases)
{
    const std::string h1 = "\xB5\xDA\xD2\xBB\xD5\xC2"; // 第一章
    const std::string h2 = "\xB5\xDA\xB6\xFE\xD5\xC2"; // 第二章
    const struct
    {
        const char* what;
        std::string novel;
        std::string all;
        std::size_t chapters;
        std::int64_t before;
    } cases[] = {
        {"empty file", "", "", 0, 0},
        {"no heading", "a\r\nb\n", "", 0, 2},
        {"heading first and last, no final line end", h1 + "\n" + h2, h1 + "\r\n" + h2 + "\r\n", 2,
         0},
        {"lone CR stays, CR LF stays, CR CR LF keeps one CR", h1 + "\ra\r\nb\r\r\n",
         h1 + "\ra\r\nb\r\r\n", 1, 0},
        {"0x1A inside kept, last dropped", h1 + "\n\x1A\x1A" + "x\x1A", h1 + "\r\n\x1A\x1Ax\r\n", 1,
         0},
        {"NUL kept", h1 + Bytes("\0\n\0x\0\n"), h1 + Bytes("\0\r\n\0x\0\r\n"), 1, 0},
        {"lead byte before LF and at the end", "p\n" + h1 + "\xB5\n\xB5", h1 + "\xB5\r\n\xB5\r\n",
         1, 1},
        {"lead byte before the end mark", h1 + "\n\xB5\x1A", h1 + "\r\n\xB5\r\n", 1, 0},
        {"lone 0x1A", "\x1A", "", 0, 0},
        {"LF CR: the CR opens the next line", h1 + "\n\r" + h2 + "\n", h1 + "\r\n\r" + h2 + "\r\n",
         2, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::optional<ExpectedSplit> model = ModelSplit(c.novel, u"第  章", 15);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->allChapters, c.all);
        EXPECT_EQ(model->chapters.size(), c.chapters);
        EXPECT_EQ(model->linesBeforeFirstHeading, c.before);
        CheckBothPaths(c.novel, u"第  章", 15, *model);
    }
    // "第一章\r" with a lone CR keeps the CR in the name; the heading rule counts it.
    const std::optional<ExpectedSplit> named = ModelSplit(h1 + "\r" + ":x\n", u"第  章", 15);
    ASSERT_TRUE(named && named->chapters.size() == 1);
    EXPECT_EQ(*named->chapters[0].name, "1 第一章\rx .txt");
    EXPECT_FALSE(ModelSplit("x", u"第章", 15));
    EXPECT_FALSE(ModelSplit("x", u"第  章", 4));
}

// Lines that cross the edges of the 1 MiB reading window: a CR LF, a two-byte character and a
// heading each placed on the bytes around an edge, with an ordinary limit and with one so large
// that every line, even one longer than the window, is a candidate. Blocks are read at multiples
// of 2^20; a reader that holds back its last byte until the end is known meets a long line after
// the 8-byte first line at 2^20 + 7 instead. Both edges are covered, by one long line and by
// short lines.
TEST(GuaranteePropertyTest, LinesAcrossTheReadWindowLoseNothing)
{
    const std::string heading = "\xB5\xDA\xD2\xBB\xD5\xC2";  // 第一章
    const std::string heading2 = "\xB5\xDA\xB6\xFE\xD5\xC2"; // 第二章
    constexpr std::size_t kWindow = std::size_t{1} << 20;
    const std::string tails[] = {
        "\r\n",                              // CR LF split by the edge
        "\xB5\xDA\xB5\n",                    // a pair, then a lead byte before LF
        "\r\r\n" + heading2 + "\r\nend\r\n", // a heading just after the edge
    };
    const struct
    {
        std::size_t edge;
        bool shortLines;
    } layouts[] = {{kWindow, false}, {kWindow + 7, false}, {kWindow, true}, {kWindow + 7, true}};
    for (const std::int32_t limit : {15, 2147483647})
    {
        for (const std::string& tail : tails)
        {
            for (const auto& layout : layouts)
            {
                // The tail starts from 2 bytes before the edge to 1 after it.
                for (std::size_t shift = 0; shift < 4; ++shift)
                {
                    const std::size_t fill = layout.edge - heading.size() - 2 - 2 + shift;
                    std::string body(fill, 'x');
                    if (layout.shortLines)
                    {
                        for (std::size_t i = 99; i < body.size(); i += 100)
                        {
                            body[i] = '\n';
                        }
                    }
                    const std::string novel = heading + "\r\n" + body + tail;
                    SCOPED_TRACE("limit " + std::to_string(limit) + ", edge " +
                                 std::to_string(layout.edge) + ", shift " + std::to_string(shift) +
                                 ", tail of " + std::to_string(tail.size()) + " bytes");
                    const std::optional<ExpectedSplit> expected =
                        ModelSplit(novel, u"第  章", limit);
                    ASSERT_TRUE(expected);
                    CheckRun(&RunSplit, novel, u"第  章", limit, *expected);
                    if (HasFailure())
                    {
                        return;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace velloc
