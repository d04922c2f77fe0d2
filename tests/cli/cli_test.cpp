// velloc-split as scripts use it: the real binary, its output streams and exit statuses.
#include "cli/cli_main.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::ChapterFileNames;
using test::kGbkBody1;
using test::kGbkChapter1;
using test::kGbkChapter2;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

using Result = test::ProgramResult;

// Runs velloc-split with `args` in `folder`.
Result RunBinary(const TempFolder& folder, const std::vector<std::string>& args)
{
    return test::RunProgram(VELLOC_SPLIT_BINARY, args, folder.path());
}

const std::string kNovel =
    "intro\r\n" + kGbkChapter1 + "\r\n" + kGbkBody1 + "\r\n\r\n" + kGbkChapter2 + "\r\nend\r\n";

TEST(CliTest, SplitsTheWorkedExampleAndPrintsTheCompletionMessage)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "凡人.txt", kNovel);
    const Result result = RunBinary(folder, {"凡人.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "分割完成，打开看看吧!!\n各章节位于文件夹 凡人\n"
                          "第一个章节标题之前的 1 行没有写入任何章节文件。\n");
    EXPECT_EQ(ChapterFileNames(folder.path() / "凡人"),
              (std::vector<std::string>{"1 第一章　山村 .txt", "2 第二章　出门 .txt"}));
    EXPECT_EQ(ReadFileBytes(folder.path() / "凡人" / "2 第二章　出门 .txt"),
              kGbkChapter2 + "\r\nend\r\n");
}

TEST(CliTest, KeywordsAndLimitOptions)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", "Chapter 1\nx\nChapter 2 is a long line\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-k", "Chapter ", "-l", "5", "n.txt"},
          std::vector<std::string>{"--keywords=Chapter ", "--limit=5abc", "n.txt"},
          std::vector<std::string>{"-kChapter ", "-l5", "--", "n.txt"}})
    {
        fs::remove_all(folder.path() / "n");
        const Result result = RunBinary(folder, args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ChapterFileNames(folder.path() / "n"),
                  std::vector<std::string>{"1 Chapter 1 .txt"});
    }
}

TEST(CliTest, RefusalsAndUsageErrorsExitOne)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", kNovel);
    const struct
    {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-l", "4", "n.txt"},
         "错了: 设置不合理\ntxt文件、章节名称包含字符不能为空，字数限制不小于5\n"},
        {{"-k", "", "n.txt"},
         "错了: 设置不合理\ntxt文件、章节名称包含字符不能为空，字数限制不小于5\n"},
        {{"-k", "第章", "n.txt"}, "错了: 设置不合理\n至少有一个分隔的空格\n"},
        {{"-l", "abc", "n.txt"}, "velloc-split: 请输入一个整数。 ('abc')\n"},
        {{}, "velloc-split: no novel given\nTry 'velloc-split --help' for more information.\n"},
        {{"-x", "n.txt"},
         "velloc-split: invalid option -- 'x'\nTry 'velloc-split --help' for more information.\n"},
        {{"--limit"},
         "velloc-split: option '--limit' requires an argument\nTry 'velloc-split --help' for more "
         "information.\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result result = RunBinary(folder, c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(fs::exists(folder.path() / "n"));
    }
}

TEST(CliTest, HelpAndVersionGoToStdout)
{
    TempFolder folder;
    const Result help = RunBinary(folder, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: velloc-split [OPTION]... NOVEL..."), std::string::npos);
    EXPECT_NE(help.out.find("  4  some chapter files could not be created"), std::string::npos);
    const Result version = RunBinary(folder, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("velloc-split (Velloc) ", 0), 0u);
}

// Each novel is its own run; the exit status is the highest of them.
TEST(CliTest, SeveralNovelsExitWithTheHighestStatus)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "a.txt", kNovel);
    WriteFileBytes(folder.path() / "b.txt", kNovel);
    WriteFileBytes(folder.path() / "c", "a file where c.txt's folder would go");
    WriteFileBytes(folder.path() / "c.txt", kNovel);
    Result result = RunBinary(folder, {"a.txt", "missing.txt", "b.txt"});
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("错了: 无法打开txt文件 " + (folder.path() / "missing.txt").string() +
                              "\n文件或文件夹不存在。\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ChapterFileNames(folder.path() / "b").size(), 2u);

    result = RunBinary(folder, {"c.txt", "a.txt"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("错了: 无法创建文件夹 c\n已经有一个同名的文件。\n"),
              std::string::npos)
        << result.err;
}

// A link under a chapter's name once sent the chapter into the device it pointed at.
TEST(CliTest, LinkUnderAChapterNameIsReplacedNotWrittenThrough)
{
    if (!fs::exists("/dev/full"))
    {
        GTEST_SKIP() << "no /dev/full";
    }
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", kNovel);
    fs::create_directory(folder.path() / "n");
    const fs::path chapter2 = folder.path() / "n" / "2 第二章　出门 .txt";
    fs::create_symlink("/dev/full", chapter2);
    const Result result = RunBinary(folder, {"n.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(fs::is_symlink(chapter2));
    EXPECT_EQ(ReadFileBytes(chapter2), kGbkChapter2 + "\r\nend\r\n");
}

TEST(CliTest, LostChapterFilesExitFour)
{
    TempFolder folder;
    // Deep enough that only the long heading's chapter path reaches 260 units.
    fs::path deep = folder.path();
    while (deep.string().size() < 228)
    {
        deep /= "d";
    }
    fs::create_directories(deep);
    WriteFileBytes(deep / "n.txt",
                   kGbkChapter1 + "\n" + kGbkChapter2 + std::string(40, 'x') + "\n");
    const Result result = RunBinary(folder, {"-l", "30", (deep / "n.txt").string()});
    EXPECT_EQ(result.status, 4) << result.err;
    EXPECT_NE(result.out.find("有 1 个章节文件无法写入"), std::string::npos) << result.out;
    EXPECT_EQ(ChapterFileNames(deep / "n"), std::vector<std::string>{"1 第一章　山村 .txt"});
}

// Arguments are UTF-8 whatever the locale; a file name that is not valid UTF-8 still works.
TEST(CliTest, FileNamesAreBytesNotLocaleText)
{
    TempFolder folder;
    const std::string gbkName = "\xB7\xB2\xC8\xCB.txt"; // 凡人.txt in GBK bytes
    WriteFileBytes(folder.path() / gbkName, kNovel);
    const Result result = RunBinary(folder, {gbkName});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ChapterFileNames(folder.path() / "\xB7\xB2\xC8\xCB").size(), 2u);
}

TEST(CliTest, InProcessEntryMatchesTheBinary)
{
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(cli::RunCommandLine({"-l", "x"}, out, err), cli::kExitRefused);
    EXPECT_EQ(err.str(), "velloc-split: 请输入一个整数。 ('x')\n");
}

} // namespace
} // namespace velloc
