// velloc-split as scripts use it: the real binary, its output streams and exit statuses.
#include "cli/cli_main.h"
#include "cli/options.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <streambuf>
#include <variant>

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
Result RunBinary(const TempFolder& folder, const std::vector<std::string>& args,
                 const test::ProgramOutputs& outputs = {})
{
    return test::RunProgram(VELLOC_SPLIT_BINARY, args, folder.path(), {}, outputs);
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
    // The folder as a full path, and the count of chapter files, on the command line only.
    EXPECT_EQ(result.out, "分割完成，打开看看吧!!\n各章节位于文件夹 " +
                              (fs::canonical(folder.path()) / "凡人").string() +
                              "\n写出了 2 个章节文件。\n"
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
         "velloc-split: 错了: 设置不合理\ntxt文件、章节名称包含字符不能为空，字数限制不小于5\n"},
        {{"-k", "", "n.txt"},
         "velloc-split: 错了: 设置不合理\ntxt文件、章节名称包含字符不能为空，字数限制不小于5\n"},
        // A single keyword: the refusal says how to give one.
        {{"-k", "第章", "n.txt"},
         "velloc-split: 错了: 设置不合理\n至少有一个分隔的空格\n只有一个词时在它后面加一个空格，"
         "例如 -k '章 '。\n"},
        {{"-l", "abc", "n.txt"}, "velloc-split: 请输入一个整数。 ('abc')\n"},
        {{}, "velloc-split: 没有给出小说\n请用 'velloc-split --help' 查看更多信息。\n"},
        {{"-x", "n.txt"},
         "velloc-split: 无效的选项 -- 'x'\n请用 'velloc-split --help' 查看更多信息。\n"},
        {{"--limit"},
         "velloc-split: 选项 '--limit' 需要一个值\n请用 'velloc-split --help' 查看更多信息。\n"},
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
    EXPECT_EQ(help.out.rfind("用法：velloc-split [选项]... 小说...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("  4  有些章节文件无法创建（其余的都写出了）\n"), std::string::npos);
    EXPECT_NE(help.out.find("\n      --clean           先删除以前的分割留在输出文件夹里的章节文件\n"
                            "                        （只删编号的章节文件，别的都不动）\n"),
              std::string::npos);
    EXPECT_NE(help.out.find("-k '章 '"), std::string::npos); // how a single keyword is given
    EXPECT_EQ(RunBinary(folder, {"-h"}).out, help.out);
    const Result version = RunBinary(folder, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out,
              "velloc-split (Velloc) " VELLOC_TEST_VERSION
              "\nCopyright (C) 2026 Velloc developers\n"
              "许可证：MIT <https://opensource.org/licenses/MIT>\n"
              "这是自由软件：可以自由地修改和再发布。在法律允许的范围内，没有任何担保。\n");
}

// Each novel is its own run; the exit status is the most severe of them.
TEST(CliTest, SeveralNovelsExitWithTheHighestStatus)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "a.txt", kNovel);
    WriteFileBytes(folder.path() / "b.txt", kNovel);
    WriteFileBytes(folder.path() / "c", "a file where c.txt's folder would go");
    WriteFileBytes(folder.path() / "c.txt", kNovel);
    Result result = RunBinary(folder, {"a.txt", "missing.txt", "b.txt"});
    EXPECT_EQ(result.status, 3);
    // In a batch every message names its novel.
    EXPECT_NE(result.err.find("velloc-split: missing.txt: 错了: 无法打开txt文件 " +
                              (folder.path() / "missing.txt").string() +
                              "\n文件或文件夹不存在。\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ChapterFileNames(folder.path() / "b").size(), 2u);

    result = RunBinary(folder, {"c.txt", "a.txt"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(
        result.err.find("velloc-split: c.txt: 错了: 无法创建文件夹 c\n已经有一个同名的文件。\n"),
        std::string::npos)
        << result.err;
}

// The folder of the completion message is a full path a shell takes back as it is: quoted when it
// holds a space, a quote or another character a shell reads.
TEST(CliTest, CompletionNamesTheFolderAsAShellTakesItBack)
{
    TempFolder folder;
    const fs::path base = fs::canonical(folder.path());
    for (const std::string& sub : {std::string("plain-书"), std::string("a b'c $x!")})
    {
        SCOPED_TRACE(sub);
        fs::create_directory(base / sub);
        WriteFileBytes(base / sub / "n.txt", kNovel);
        const Result result = RunBinary(folder, {"./" + sub + "/n.txt"});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string start = "各章节位于文件夹 ";
        const std::size_t at = result.out.find(start);
        ASSERT_NE(at, std::string::npos) << result.out;
        const std::size_t from = at + start.size();
        const std::string shown = result.out.substr(from, result.out.find('\n', from) - from);
        EXPECT_EQ(shown.front() == '\'', sub != "plain-书") << shown;
        const Result echoed = test::RunProgram("/bin/sh", {"-c", "printf %s " + shown}, base);
        EXPECT_EQ(echoed.out, (base / sub / "n").string());
        EXPECT_NE(result.out.find("\n写出了 2 个章节文件。\n"), std::string::npos) << result.out;
    }
}

// In a batch every message names its novel, on standard output too.
TEST(CliTest, BatchMessagesNameTheirNovel)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "a.txt", kNovel);
    WriteFileBytes(folder.path() / "none.txt", "hello\n");
    const Result result = RunBinary(folder, {"a.txt", "none.txt"});
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.out.rfind("a.txt: 分割完成，打开看看吧!!\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\nnone.txt: 没有找到任何章节标题行，没有写出章节文件。\n找的是含有 "
                              "'第  章' 里每一个关键词、不超过 30 个字的行（字数限制 15）。\n"),
              std::string::npos)
        << result.out;
}

// A link under a chapter's name once sent the chapter into the device it pointed at.
TEST(CliTest, LinkUnderAChapterNameIsReplacedNotWrittenThrough)
{
    if (!fs::is_character_file("/dev/full"))
    {
        GTEST_SKIP() << "/dev/full is not the full device";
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

// A stream whose every write fails, as a full disk's would.
class RefusingBuffer final : public std::streambuf
{
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CliTest, InProcessOutputErrorsAreErrors)
{
    RefusingBuffer refusing;
    std::ostream failing(&refusing);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(cli::RunCommandLine({"--version"}, failing, err), cli::kExitFileError);
    EXPECT_EQ(err.str(), "velloc-split: 访问 标准输出 时发生了未知错误。\n");
    EXPECT_EQ(cli::RunCommandLine({"--bogus"}, out, failing), cli::kExitFileError);
    EXPECT_EQ(out.str(), "");
}

// Output errors through the real binary: close_stdout's manners, checked when the command is
// over, so that a run's splits still happen.
TEST(CliTest, StandardOutputOrErrorThatCannotBeWrittenExitsTwo)
{
    if (!fs::is_character_file("/dev/full"))
    {
        GTEST_SKIP() << "/dev/full is not the full device";
    }
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", kNovel);
    const std::string outFull = "velloc-split: 访问 标准输出 时磁盘已满。\n";
    const test::ProgramOutputs toFullOut{"/dev/full", {}};
    const test::ProgramOutputs toFullErr{{}, "/dev/full"};
    const struct
    {
        std::vector<std::string> args;
        test::ProgramOutputs outputs;
        int status;
        std::string err; // when standard error is captured
        std::string out; // when standard output is captured
    } cases[] = {
        {{"n.txt"}, toFullOut, 2, outFull, ""},
        {{"--help"}, toFullOut, 2, outFull, ""},
        {{"--version"}, toFullOut, 2, outFull, ""},
        {{"-l", "4", "n.txt"}, toFullErr, 2, "", ""},
        {{"--bogus"}, toFullErr, 2, "", ""},
        {{"missing.txt"}, toFullErr, 2, "", ""}, // an output error is the most severe
        // A full standard error that nothing is written to is no error.
        {{"--version"}, toFullErr, 0, "", cli::VersionText()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.args) + " to " + c.outputs.out.string() +
                     c.outputs.err.string());
        fs::remove_all(folder.path() / "n");
        const Result result = RunBinary(folder, c.args, c.outputs);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, c.out);
    }
}

TEST(CliTest, FailedStandardOutputDoesNotStopTheBatch)
{
    if (!fs::is_character_file("/dev/full"))
    {
        GTEST_SKIP() << "/dev/full is not the full device";
    }
    TempFolder folder;
    WriteFileBytes(folder.path() / "a.txt", kNovel);
    WriteFileBytes(folder.path() / "b.txt", kNovel);
    const Result result = RunBinary(folder, {"a.txt", "b.txt"}, {"/dev/full", {}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "velloc-split: 访问 标准输出 时磁盘已满。\n");
    EXPECT_EQ(ChapterFileNames(folder.path() / "a").size(), 2u);
    EXPECT_EQ(ChapterFileNames(folder.path() / "b").size(), 2u);
}

// What the parser alone makes of a command line that asks for splits.
TEST(ParseCommandLineTest, Splits)
{
    const struct
    {
        std::vector<std::string> args;
        std::u16string keywords;
        std::int32_t limit;
        bool clean;
        std::vector<std::string> novels;
    } cases[] = {
        {{"n.txt"}, std::u16string(kDefaultKeywordText), kDefaultHeadingLimit, false, {"n.txt"}},
        {{"--clean", "a.txt", "-l", "20", "b.txt"}, u"第  章", 20, true, {"a.txt", "b.txt"}},
        // The last of a repeated option wins; a value may look like an option.
        {{"-l", "20", "--limit=30", "-k", "-x", "n.txt"}, u"-x", 30, false, {"n.txt"}},
        // An empty value stays empty, for the run to refuse; it never takes the next argument.
        {{"--keywords=", "n.txt"}, u"", 15, false, {"n.txt"}},
        {{"-kA B", "-l5x", "n.txt"}, u"A B", 5, false, {"n.txt"}},
        // Operands are taken whole: after "--" even "--" and "-x"; "-" and "[a,b]" anywhere.
        {{"-", "[a,b]", "--", "--", "-x", "--clean"},
         u"第  章",
         15,
         false,
         {"-", "[a,b]", "--", "-x", "--clean"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto parsed = cli::ParseCommandLine(c.args);
        const auto* command = std::get_if<cli::ParsedCommand>(&parsed);
        ASSERT_NE(command, nullptr) << std::get<cli::ParseExit>(parsed).err;
        EXPECT_EQ(command->settings.keywordText, c.keywords);
        EXPECT_EQ(command->settings.headingLimit, c.limit);
        EXPECT_EQ(command->options.clean, c.clean);
        EXPECT_EQ(command->novels, c.novels);
        EXPECT_EQ(command->settings.sourcePath, u"");
    }
}

// The options of what is written. "--pad" takes its width only as "--pad=WIDTH", as getopt's
// optional arguments do, so "--pad 3" leaves a novel named 3.
TEST(ParseCommandLineTest, OutputOptions)
{
    const struct
    {
        std::vector<std::string> args;
        std::int32_t padWidth;
        std::u16string volumeKeywords;
        bool keepFront;
        bool numberPerVolume;
        std::vector<std::string> novels;
    } cases[] = {
        {{"n.txt"}, 0, u"", false, false, {"n.txt"}},
        {{"--pad", "3"}, -1, u"", false, false, {"3"}},
        {{"--pad=3", "n.txt", "--pad=12"}, 12, u"", false, false, {"n.txt"}},
        {{"--pad=4", "--pad", "n.txt"}, -1, u"", false, false, {"n.txt"}},
        {{"--keep-front", "--volume-keywords", "第  卷", "--number-per-volume", "n.txt"},
         0,
         u"第  卷",
         true,
         true,
         {"n.txt"}},
        {{"--volume-keywords=", "n.txt"}, 0, u"", false, false, {"n.txt"}},
        // An empty title is no title (the front matter or the file name names the book).
        {{"--title=", "n.txt", "--author=", "m.txt"}, 0, u"", false, false, {"n.txt", "m.txt"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto parsed = cli::ParseCommandLine(c.args);
        const auto* command = std::get_if<cli::ParsedCommand>(&parsed);
        ASSERT_NE(command, nullptr) << std::get<cli::ParseExit>(parsed).err;
        EXPECT_EQ(command->options.padWidth, c.padWidth);
        EXPECT_EQ(command->options.volumeKeywords, c.volumeKeywords);
        EXPECT_EQ(command->options.keepFront, c.keepFront);
        EXPECT_EQ(command->options.numberPerVolume, c.numberPerVolume);
        EXPECT_EQ(command->novels, c.novels);
    }
    const std::string badWidth = "' 无效（应是 1 到 18 的数字）\n请用 'velloc-split --help' "
                                 "查看更多信息。\n";
    for (const std::string width : {"0", "19", "x", "-1", "1.5", ""})
    {
        SCOPED_TRACE(width);
        const auto parsed = cli::ParseCommandLine({"--pad=" + width, "n.txt"});
        const auto* exit = std::get_if<cli::ParseExit>(&parsed);
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->status, 1);
        EXPECT_EQ(exit->err, "velloc-split: --pad 的位数 '" + width + badWidth);
    }
}

// Options are read in order, as getopt reads them: the first of --help, --version or an error
// ends the parse, whatever follows.
TEST(ParseCommandLineTest, TheFirstStopWins)
{
    const std::string tryHelp = "\n请用 'velloc-split --help' 查看更多信息。\n";
    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string outStart;
        std::string err;
    } cases[] = {
        {{"n.txt", "--help", "--bogus"}, 0, "用法：velloc-split", ""},
        {{"n.txt", "-h", "--bogus"}, 0, "用法：velloc-split", ""},
        {{"--version", "-l", "x"}, 0, "velloc-split (Velloc) ", ""},
        {{"n.txt", "--bogus", "--help"}, 1, "", "velloc-split: 无法识别的选项 '--bogus'" + tryHelp},
        {{"-l", "abc", "--help"}, 1, "", "velloc-split: 请输入一个整数。 ('abc')\n"},
        {{"-x5", "-l"}, 1, "", "velloc-split: 无效的选项 -- 'x'" + tryHelp},
        {{"-hx"}, 0, "用法：velloc-split", ""},
        {{"-k"}, 1, "", "velloc-split: 选项 '-k' 需要一个值" + tryHelp},
        {{"--limit="}, 1, "", "velloc-split: 请输入一个整数。 ('')\n"},
        {{"--help=x"}, 1, "", "velloc-split: 选项 '--help' 不接受值" + tryHelp},
        {{"--he=x"}, 1, "", "velloc-split: 选项 '--help' 不接受值" + tryHelp},
        {{"--foo=bar"}, 1, "", "velloc-split: 无法识别的选项 '--foo=bar'" + tryHelp},
        {{"---x"}, 1, "", "velloc-split: 无法识别的选项 '---x'" + tryHelp},
        {{"--=x"}, 1, "", "velloc-split: 无法识别的选项 '--=x'" + tryHelp},
        {{"-5", "n.txt"}, 1, "", "velloc-split: 无效的选项 -- '5'" + tryHelp},
        // A beginning of several names is no option; of one name alone, it is that option.
        {{"--e", "n.txt"},
         1,
         "",
         "velloc-split: 选项 '--e' 不明确，可以是：'--encoding' '--epub' '--epub-only'" + tryHelp},
        {{"--lim=x", "n.txt"}, 1, "", "velloc-split: 请输入一个整数。 ('x')\n"},
        {{"--vers", "n.txt"}, 0, "velloc-split (Velloc) ", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto parsed = cli::ParseCommandLine(c.args);
        const auto* exit = std::get_if<cli::ParseExit>(&parsed);
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->status, c.status);
        EXPECT_EQ(exit->out.rfind(c.outStart, 0), 0u) << exit->out;
        EXPECT_EQ(exit->out.empty(), c.outStart.empty());
        EXPECT_EQ(exit->err, c.err);
    }
}

// No heading once exited 0 and left an empty folder behind, with a message that began with the
// success line.
TEST(CliTest, NoHeadingExitsFiveAndLeavesNoFolder)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "none.txt", "hello\n");
    const Result result = RunBinary(folder, {"none.txt"});
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.out,
              "没有找到任何章节标题行，没有写出章节文件。\n"
              "找的是含有 '第  章' 里每一个关键词、不超过 30 个字的行（字数限制 15）。\n");
    EXPECT_FALSE(fs::exists(folder.path() / "none"));
    // Keywords that are not the novel's: the message names them and the limit.
    WriteFileBytes(folder.path() / "n.txt", kNovel);
    const Result other = RunBinary(folder, {"-k", "第 回", "-l", "20", "n.txt"});
    EXPECT_EQ(other.status, 5);
    EXPECT_EQ(other.out,
              "没有找到任何章节标题行，没有写出章节文件。\n"
              "找的是含有 '第 回' 里每一个关键词、不超过 40 个字的行（字数限制 20）。\n");
}

// A novel split again after it was edited: --clean removes the chapter files of the earlier
// split first, so that read in number order the folder equals the novel again.
TEST(CliTest, CleanRemovesTheChapterFilesOfAnEarlierSplit)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", kNovel);
    ASSERT_EQ(RunBinary(folder, {"n.txt"}).status, 0);
    WriteFileBytes(folder.path() / "n.txt", "intro\r\n" + kGbkChapter2 + "\r\nend\r\n");
    Result result = RunBinary(folder, {"n.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("文件夹里还有 2 个以前留下的章节文件，不是这次写出的。\n"
                              "加上 --clean 再分割一次，就会先删除它们。\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(test::ChapterFileNames(folder.path() / "n").size(), 3u);
    result = RunBinary(folder, {"--clean", "n.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::ChapterFileNames(folder.path() / "n"),
              std::vector<std::string>{"1 第二章　出门 .txt"});
}

// A volume's folder is held open only while its chapters are written: 1,200 volumes under the
// common limit of 1,024 open files lose no chapter.
TEST(CliTest, ManyVolumesUnderTheOpenFileLimitLoseNothing)
{
    TempFolder folder;
    constexpr int kVolumes = 1200;
    std::string novel;
    for (int v = 1; v <= kVolumes; ++v)
    {
        novel += "第" + std::to_string(v) + "卷 远行\n第" + std::to_string(v) + "章\nbody\n";
    }
    WriteFileBytes(folder.path() / "n.txt", novel);
    const Result result =
        test::RunProgram("/bin/sh",
                         {"-c", "ulimit -n 1024 && exec \"$0\" \"$@\"", VELLOC_SPLIT_BINARY, "-e",
                          "utf-8", "--volume-keywords=第 卷", "n.txt"},
                         folder.path());
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path() / "n"))
    {
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, kVolumes);
    EXPECT_EQ(ReadFileBytes(folder.path() / "n" / "1200 第1200卷 远行" / "1200 第1200章 .txt"),
              "第1200卷 远行\r\n第1200章\r\nbody\r\n");
}

// Memory that runs out (here the list's rows of a million chapters under an address-space limit
// of 150 MB) was "out of memory" and nothing more: the message names the novel, the status is a
// file error's.
TEST(CliTest, OutOfMemoryNamesTheNovel)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit the limit";
#endif
    TempFolder folder;
    std::string novel;
    for (int i = 1; i <= 1'000'000; ++i)
    {
        novel += "\xB5\xDA" + std::to_string(i) + "\xD5\xC2\r\nx\r\n"; // 第<i>章
    }
    WriteFileBytes(folder.path() / "n.txt", novel);
    const Result result = test::RunProgram("/bin/sh",
                                           {"-c", "ulimit -v 150000 && exec \"$0\" \"$@\"",
                                            VELLOC_SPLIT_BINARY, "--list", "--format=tsv", "n.txt"},
                                           folder.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "velloc-split: 处理txt文件 " + (folder.path() / "n.txt").string() +
                              " 时内存不足。\n");
}

} // namespace
} // namespace velloc

namespace velloc
{
namespace
{

// -e names the encoding read; a bad name is a usage error; a GBK run that found nothing in a
// UTF-8 novel names the option that would read it.
TEST(CliTest, EncodingOptionAndTheHintThatNamesIt)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "u.txt", "第一章 开始\n正文\n");
    const Result asGbk = RunBinary(folder, {"u.txt"});
    EXPECT_EQ(asGbk.status, 5);
    EXPECT_EQ(asGbk.err, "velloc-split: 可以用 -e utf-8 再分割一次。\n");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-e", "utf-8", "u.txt"},
          std::vector<std::string>{"--encoding=UTF8", "u.txt"},
          std::vector<std::string>{"-eauto", "u.txt"}})
    {
        fs::remove_all(folder.path() / "u");
        const Result result = RunBinary(folder, args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("按 UTF-8 编码读取"), std::string::npos) << result.out;
        EXPECT_EQ(ChapterFileNames(folder.path() / "u"),
                  std::vector<std::string>{"1 第一章 开始 .txt"});
    }

    const Result bad = RunBinary(folder, {"-e", "latin1", "u.txt"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "velloc-split: 无效的编码 'latin1'（gbk、cp936、gb18030、big5、utf-8、"
                       "utf-16le、utf-16be 或 auto）\n请用 'velloc-split --help' 查看更多信息。\n");
}

} // namespace
} // namespace velloc
