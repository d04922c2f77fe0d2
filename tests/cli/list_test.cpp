// velloc-split --list and the heading options, as scripts use them.
#include "tests/support/file_bytes.h"
#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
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
using test::TempFolder;
using test::WriteFileBytes;

using Result = test::ProgramResult;

Result RunBinary(const TempFolder& folder, const std::vector<std::string>& args)
{
    return test::RunProgram(VELLOC_SPLIT_BINARY, args, folder.path(), {}, {});
}

// Line 2 and line 5 are headings: chapter 1 at byte 7 (30 bytes), chapter 2 at byte 37.
const std::string kNovel =
    "intro\r\n" + kGbkChapter1 + "\r\n" + kGbkBody1 + "\r\n\r\n" + kGbkChapter2 + "\r\nend\r\n";

// Front matter, two volumes and three chapters of little text: a contents page, by its look.
std::string VolumesNovel()
{
    const std::string volume1 = "\xB5\xDA\xD2\xBB\xBE\xED"; // 第一卷
    const std::string volume2 = "\xB5\xDA\xB6\xFE\xBE\xED"; // 第二卷
    return test::kGbkTitleLine + "\n" + volume1 + "\n" + kGbkChapter1 + "\n" + kGbkBody1 + "\n" +
           kGbkChapter2 + "\n" + test::kGbkBody2 + "\n" + volume2 + "\n" + kGbkChapter1 + "\n" +
           kGbkBody1 + "\n";
}

TEST(ListTest, EveryFormatListsWhatASplitWritesAndWritesNothing)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", kNovel);
    const struct
    {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--list", "n.txt"},
         "编号  行号  位置  大小  可疑  标题\n"
         "   1     2     7    30        第一章　山村\n"
         "   2     5    37    19        第二章　出门\n"
         "2 个章节\n",
         ""},
        {{"--list", "--format=tsv", "n.txt"},
         "number\tline\toffset\tsize\ttitle\tflags\theadingNumber\tvolume\tfolder\tfile\n"
         "1\t2\t7\t30\t第一章　山村\t\t1\tfalse\t\t1 第一章　山村 .txt\n"
         "2\t5\t37\t19\t第二章　出门\t\t2\tfalse\t\t2 第二章　出门 .txt\n",
         "velloc-split: 2 个章节\n"},
        {{"--format", "json", "--list", "n.txt"},
         "[\n"
         "  {\"number\": 1, \"line\": 2, \"offset\": 7, \"size\": 30, \"title\": \"第一章　山村\", "
         "\"flags\": [], \"headingNumber\": 1, \"volume\": false, \"folder\": \"\", "
         "\"file\": \"1 第一章　山村 .txt\"},\n"
         "  {\"number\": 2, \"line\": 5, \"offset\": 37, \"size\": 19, \"title\": "
         "\"第二章　出门\", "
         "\"flags\": [], \"headingNumber\": 2, \"volume\": false, \"folder\": \"\", "
         "\"file\": \"2 第二章　出门 .txt\"}\n"
         "]\n",
         "velloc-split: 2 个章节\n"},
        {{"--list", "--format=json", "--not-heading=5", "n.txt"},
         "[\n"
         "  {\"number\": 1, \"line\": 2, \"offset\": 7, \"size\": 49, \"title\": \"第一章　山村\", "
         "\"flags\": [], \"headingNumber\": 1, \"volume\": false, \"folder\": \"\", "
         "\"file\": \"1 第一章　山村 .txt\"}\n"
         "]\n",
         "velloc-split: 1 个章节\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result result = RunBinary(folder, c.args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(fs::exists(folder.path() / "n"));
    }
    // The sizes are the files' sizes.
    ASSERT_EQ(RunBinary(folder, {"n.txt"}).status, 0);
    EXPECT_EQ(fs::file_size(folder.path() / "n" / "1 第一章　山村 .txt"), 30u);
    EXPECT_EQ(fs::file_size(folder.path() / "n" / "2 第二章　出门 .txt"), 19u);
}

// With the options that shape the files, the list names them as the split does: chapter 0 of
// the front matter, the volume's folder, padded numbers, numbers per volume. Once it ignored
// them all and listed files that the split did not write. The text format still aligns.
// The TSV escape of a field, undone: \t, \r, \n and \\ back to their characters.
std::string UnescapeTsv(const std::string& field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] != '\\' || i + 1 == field.size())
        {
            text += field[i];
            continue;
        }
        const char c = field[++i];
        text += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return text;
}

// Headings may hold TAB, CR, ESC and other controls (a file name on Linux keeps them): TSV
// escapes TAB, CR, LF and backslash, so every row has its ten fields and `file` reads back as
// the name the split writes; text shows every control character escaped, none reaches the
// terminal.
TEST(ListTest, ControlCharactersInHeadingsAreEscaped)
{
    TempFolder folder;
    // 第1章<TAB>甲<CR>乙<ESC>[31m丙 and 第2章 <U+0085>x, in UTF-8.
    const std::string title1 = "第1章\t甲\r乙\x1b[31m丙";
    const std::string title2 = "第2章 \xC2\x85x";
    WriteFileBytes(folder.path() / "n.txt", title1 + "\n正文\n" + title2 + "\n正文\n");
    const Result tsv = RunBinary(folder, {"-e", "utf-8", "--list", "--format=tsv", "n.txt"});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(tsv.out);
    for (std::string line; std::getline(lines, line);)
    {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');)
        {
            cells.push_back(cell);
        }
        EXPECT_EQ(cells.size(), 10u) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 3u) << tsv.out;
    EXPECT_EQ(rows[1][4], "第1章\\t甲\\r乙\x1b[31m丙");
    EXPECT_EQ(UnescapeTsv(rows[1][4]), title1);
    EXPECT_EQ(UnescapeTsv(rows[2][4]), title2);

    const Result text = RunBinary(folder, {"-e", "utf-8", "--list", "n.txt"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("第1章\\t甲\\r乙\\u001b[31m丙\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("第2章 \\u0085x\n"), std::string::npos) << text.out;
    for (const char c : text.out)
    {
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << text.out;
    }
    EXPECT_EQ(text.out.find("\xC2\x85"), std::string::npos);

    // The file fields name the files a split writes, exactly.
    ASSERT_EQ(RunBinary(folder, {"-e", "utf-8", "n.txt"}).status, 0);
    EXPECT_EQ(ChapterFileNames(folder.path() / "n"),
              (std::vector<std::string>{UnescapeTsv(rows[1][9]), UnescapeTsv(rows[2][9])}));
}

TEST(ListTest, EveryRowIsAFileOfTheSplitWithTheSameOptions)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "v.txt", VolumesNovel());
    const std::vector<std::string> shape = {"--keep-front", "--volume-keywords=第 卷", "--pad=3"};
    std::vector<std::string> args = shape;
    args.insert(args.begin(), "--list");
    args.push_back("v.txt");
    Result result = RunBinary(folder, args);
    EXPECT_EQ(result.status, 0);
    // For people the heads and the flags are Chinese, aligned as a terminal shows them.
    EXPECT_EQ(result.out, "编号  行号  位置  大小  可疑    标题\n"
                          "   0     1     0    12          书名：凡人\n"
                          " 001     3    18    36  像目录  001 第一卷/第一章　山村\n"
                          " 002     5    44    28  像目录  001 第一卷/第二章　出门\n"
                          " 003     8    77    36  像目录  002 第二卷/第一章　山村\n"
                          "4 个章节，其中 3 个可疑\n");
    EXPECT_FALSE(fs::exists(folder.path() / "v"));

    args = shape;
    args.insert(args.end(), {"--number-per-volume", "--list", "--format=tsv", "v.txt"});
    result = RunBinary(folder, args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "number\tline\toffset\tsize\ttitle\tflags\theadingNumber\tvolume\tfolder\tfile\n"
              "0\t1\t0\t12\t书名：凡人\t\t\tfalse\t\t0 书名：凡人 .txt\n"
              "1\t3\t18\t36\t第一章　山村\tcontents\t1\tfalse\t001 第一卷\t"
              "001 第一卷/001 第一章　山村 .txt\n"
              "2\t5\t44\t28\t第二章　出门\tcontents\t2\tfalse\t001 第一卷\t"
              "001 第一卷/002 第二章　出门 .txt\n"
              "1\t8\t77\t36\t第一章　山村\tcontents\t1\tfalse\t002 第二卷\t"
              "002 第二卷/001 第一章　山村 .txt\n");
    args.erase(std::find(args.begin(), args.end(), "--list"));
    args.erase(std::find(args.begin(), args.end(), "--format=tsv"));
    ASSERT_EQ(RunBinary(folder, args).status, 0);
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path() / "v"))
    {
        files += entry.is_regular_file() ? 1u : 0u;
    }
    EXPECT_EQ(files, 4u);
    std::istringstream rows(result.out);
    std::string row;
    std::getline(rows, row); // the header
    while (std::getline(rows, row))
    {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, '\t');)
        {
            fields.push_back(cell);
        }
        ASSERT_EQ(fields.size(), 10u);
        const fs::path file = folder.path() / "v" / fs::u8path(fields[9]);
        SCOPED_TRACE(fields[9]);
        ASSERT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(std::to_string(fs::file_size(file)), fields[3]);
    }
}

// With --epub-only the run writes the book and no chapter file: the list names none, and its
// numbers are not padded nor its titles put in volume folders.
TEST(ListTest, BookOnlyListNamesNoChapterFile)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "v.txt", VolumesNovel());
    const std::vector<std::string> shape = {"--keep-front", "--volume-keywords=第 卷", "--pad=3",
                                            "--epub-only"};
    std::vector<std::string> args = shape;
    args.insert(args.end(), {"--list", "v.txt"});
    Result result = RunBinary(folder, args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "编号  行号  位置  大小  可疑    标题\n"
                          "   0     1     0    12          书名：凡人\n"
                          "   1     3    18    36  像目录  第一章　山村\n"
                          "   2     5    44    28  像目录  第二章　出门\n"
                          "   3     8    77    36  像目录  第一章　山村\n"
                          "4 个章节，其中 3 个可疑\n");
    args.push_back("--format=tsv");
    result = RunBinary(folder, args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "number\tline\toffset\tsize\ttitle\tflags\theadingNumber\tvolume\tfolder\tfile\n"
              "0\t1\t0\t12\t书名：凡人\t\t\tfalse\t\t\n"
              "1\t3\t18\t36\t第一章　山村\tcontents\t1\tfalse\t\t\n"
              "2\t5\t44\t28\t第二章　出门\tcontents\t2\tfalse\t\t\n"
              "3\t8\t77\t36\t第一章　山村\tcontents\t1\tfalse\t\t\n");
    args = shape;
    args.push_back("v.txt");
    result = RunBinary(folder, args);
    if (result.status == 1) // a build without the book
    {
        GTEST_SKIP() << result.err;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(fs::exists(folder.path() / "v")) << "no chapter file";
    EXPECT_TRUE(fs::is_regular_file(folder.path() / "v.epub"));
}

// A split whose chapters look wrong says how many, as --list counts them, and names --list.
TEST(ListTest, SplitNamesTheListWhenChaptersLookWrong)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "v.txt", VolumesNovel());
    WriteFileBytes(folder.path() / "n.txt", kNovel);
    const struct
    {
        std::vector<std::string> args;
        std::string line; // of the split's completion message; empty: none
    } cases[] = {
        {{"v.txt"}, "3 个章节，其中 3 个可疑，可以用 --list 查看。"},
        {{"--keep-front", "--volume-keywords=第 卷", "--pad=3", "v.txt"},
         "4 个章节，其中 3 个可疑，可以用 --list 查看。"},
        {{"n.txt"}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--list", "--format=json"});
        const Result list = RunBinary(folder, args);
        ASSERT_EQ(list.status, 0);
        const Result split = RunBinary(folder, c.args);
        ASSERT_EQ(split.status, 0);
        if (c.line.empty())
        {
            EXPECT_EQ(list.err.find("可疑"), std::string::npos);
            EXPECT_EQ(split.out.find("可疑"), std::string::npos) << split.out;
            continue;
        }
        // The list's summary, "3 个章节，其中 3 个可疑", begins the split's line.
        const std::string summary = list.err.substr(std::strlen("velloc-split: "));
        EXPECT_EQ(list.err.rfind("velloc-split: ", 0), 0u) << list.err;
        EXPECT_EQ(c.line.rfind(summary.substr(0, summary.size() - 1), 0), 0u) << list.err;
        EXPECT_NE(split.out.find("\n" + c.line + "\n"), std::string::npos) << split.out;
        fs::remove_all(folder.path() / "v");
    }
}

TEST(ListTest, ExitStatusesAsForASplit)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "none.txt", "hello\n");
    Result result = RunBinary(folder, {"--list", "--format=json", "none.txt"});
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.out, "[]\n");
    EXPECT_EQ(result.err,
              "velloc-split: 没有找到任何章节标题行，没有写出章节文件。\n"
              "找的是含有 '第  章' 里每一个关键词、不超过 30 个字的行（字数限制 15）。\n");
    EXPECT_FALSE(fs::exists(folder.path() / "none"));
    result = RunBinary(folder, {"--list", "missing.txt"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "");
}

// Bad heading options end the command with status 1 before anything is written.
TEST(ListTest, BadHeadingOptionsAreRefusedBeforeAnythingIsWritten)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", kNovel);
    WriteFileBytes(folder.path() / "bad.json", "[{\"name\": \"a\", \"rule\": ");
    WriteFileBytes(folder.path() / "rules.json",
                   "[{\"name\": \"x\", \"rule\": \"^第\", \"enable\": false},"
                   " {\"name\": \"broken\", \"rule\": \"第[\", \"enable\": true}]");
    const std::string usage = "\n请用 'velloc-split --help' 查看更多信息。\n";
    const struct
    {
        std::vector<std::string> args;
        std::string errStart;
    } cases[] = {
        {{"--rule=第(", "n.txt"},
         "velloc-split: 错了: 规则表达式无效：左括号 ( 缺少对应的右括号 )\n在第 2 个字符处：第("},
        {{"--rules=missing.json", "n.txt"}, "velloc-split: 错了: 无法读取规则文件 "},
        {{"--rules=bad.json", "n.txt"}, "velloc-split: 错了: 规则文件 "},
        {{"--rules=rules.json", "--rule-name=nope", "n.txt"}, "velloc-split: 错了: 规则文件 "},
        // the enabled one is broken: named with its file
        {{"--rules=rules.json", "n.txt"}, "velloc-split: 错了: 规则文件 "},
        {{"--rule-name=x", "n.txt"}, "velloc-split: 错了: 指定了规则名称 x，但没有指定规则文件。"},
        {{"--not-heading=7", "n.txt"}, "velloc-split: 错了: 不是标题的行号 7 超出了小说的范围："},
        {{"--not-heading=2,x", "n.txt"},
         "velloc-split: --not-heading 的行号列表 '2,x' 无效" + usage},
        {{"--not-heading=0", "n.txt"}, "velloc-split: --not-heading 的行号列表 '0' 无效" + usage},
        {{"--list", "--format=xml", "n.txt"},
         "velloc-split: 无效的格式 'xml'（text、tsv 或 json）" + usage},
        {{"--format=json", "n.txt"}, "velloc-split: --format 只用于 --list" + usage},
        {{"--list", "n.txt", "n.txt"}, "velloc-split: --list 只能列出一部小说" + usage},
        {{"--rule=x", "--rules=rules.json", "n.txt"},
         "velloc-split: --rule 和 --rules 不能一起用" + usage},
        {{"--volume-keywords= ", "n.txt"},
         "velloc-split: 错了: 设置不合理\n卷名称"}, // the list once took it
    };
    for (const auto& c : cases)
    {
        for (const bool list : {false, true})
        {
            std::vector<std::string> args = c.args;
            if (list && args.front() == "--format=json")
            {
                continue; // with --list, that one is right
            }
            if (list)
            {
                args.insert(args.begin(), "--list");
            }
            SCOPED_TRACE(testing::PrintToString(args));
            const Result result = RunBinary(folder, args);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err.rfind(c.errStart, 0), 0u) << result.err;
            EXPECT_EQ(result.out, "");
            EXPECT_FALSE(fs::exists(folder.path() / "n"));
        }
    }
}

// Rules from a file, --rule and --sections pick the headings of a split as of its list.
TEST(ListTest, RulesPickTheHeadings)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt",
                   "Chapter 1\nx\n\xD0\xF2\xD5\xC2\nChapter 2\ny\n"); // 序章
    WriteFileBytes(folder.path() / "rules.json",
                   "[{\"name\": \"en\", \"rule\": \"^Chapter\\\\s+\\\\d+$\", \"enable\": false},"
                   " {\"name\": \"other\", \"rule\": \"^y$\", \"enable\": true}]");
    const struct
    {
        std::vector<std::string> args;
        std::vector<std::string> files;
    } cases[] = {
        {{"--rules=rules.json", "--rule-name=en"}, {"1 Chapter 1 .txt", "2 Chapter 2 .txt"}},
        {{"--rules", "rules.json"}, {"1 y .txt"}},
        {{"--rule=^Chapter (?=2)"}, {"1 Chapter 2 .txt"}},
        {{"--rule=^Chapter", "--sections"},
         {"1 Chapter 1 .txt", "2 序章 .txt", "3 Chapter 2 .txt"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.push_back("n.txt");
        fs::remove_all(folder.path() / "n");
        const Result result = RunBinary(folder, args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ChapterFileNames(folder.path() / "n"), c.files);
        args.insert(args.begin(), {"--list", "--format=tsv"});
        const Result listed = RunBinary(folder, args);
        EXPECT_EQ(listed.status, 0);
        EXPECT_EQ(static_cast<std::size_t>(std::count(listed.out.begin(), listed.out.end(), '\n')),
                  c.files.size() + 1);
    }
}

// An expression that backtracks without end on a 30-character line is stopped there; the run
// goes on and says which line its rule could not decide.
TEST(ListTest, RuleThatBacktracksWithoutEndIsStoppedAndReported)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt",
                   "aaaa\nbody\n" + std::string(29, 'a') + "b\naaaaaa\nbody\n");
    for (const bool list : {false, true})
    {
        std::vector<std::string> args = {"--rule=^(a|aa)+$", "-l", "15", "n.txt"};
        if (list)
        {
            args.insert(args.begin(), "--list");
        }
        fs::remove_all(folder.path() / "n");
        const Result result = RunBinary(folder, args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("规则在 1 行上超出了匹配步数的上限，这些行当作正文；第一行是第 3 "
                                  "行：" +
                                  std::string(29, 'a') + "b"),
                  std::string::npos)
            << result.out;
        if (!list)
        {
            EXPECT_EQ(ChapterFileNames(folder.path() / "n"),
                      (std::vector<std::string>{"1 aaaa .txt", "2 aaaaaa .txt"}));
        }
    }
}

// A heading of 2,004 characters ran out of the JIT's stack and was quietly text: no heading,
// no word of the step limit. The interpreter decides it.
TEST(ListTest, LongHeadingPastTheJitStackIsAHeading)
{
    TempFolder folder;
    std::string heading = "\xB5\xDA"
                          "1"
                          "\xD5\xC2"
                          " "; // 第1章
    while (heading.size() < 2004)
    {
        heading += "ab";
    }
    WriteFileBytes(folder.path() / "n.txt", heading + "\nbody\n" + heading + "\nbody\n");
    const Result result = RunBinary(
        folder, {"--list", "--rule=^\xE7\xAC\xAC\\d+\xE7\xAB\xA0 (a|b)*$", "-l", "20000", "n.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("2 个章节"), std::string::npos) << result.out << result.err;
}

// The reader app's rules file as published was refused whole: two enabled rules look behind
// for {0,4} blanks, which PCRE2 10.42 does not take as written.
TEST(ListTest, ReaderAppRulesFileIsTakenAsPublished)
{
    const fs::path shared = VELLOC_NOVELS_DIR;
    const fs::path rules = shared / "rules/legado-txtTocRule.json";
    const fs::path novel = shared / "texts/hulan.txt";
    if (!fs::exists(rules) || !fs::exists(novel))
    {
        GTEST_SKIP() << "the development set is not at " << shared;
    }
    TempFolder folder;
    const Result result =
        RunBinary(folder, {"--list", "-e", "auto", "--rules=" + rules.string(), novel.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(" \xE4\xB8\xAA\xE7\xAB\xA0\xE8\x8A\x82"),
              std::string::npos) // " 个章节"
        << result.out << result.err;
    EXPECT_EQ(result.err.find("\xE9\x94\x99\xE4\xBA\x86"), std::string::npos) << result.err; // 错了
}

} // namespace
} // namespace velloc

namespace velloc
{
namespace
{

// --auto-headings on a 回 novel: the default keywords find nothing and the run names what would;
// with the option the split and the list go by the form found, and say so.
TEST(AutoHeadingsCliTest, DecidedFormSplitListedAndSuggested)
{
    TempFolder folder;
    std::string novel = "某某传\n";
    for (const char* number : {"一", "二", "三"})
    {
        novel += std::string("第") + number + "回　甲乙丙丁　戊己庚辛\n";
        for (int i = 0; i < 4; ++i)
        {
            novel += "　　天刚亮，他走出了山村的门，回头看了一眼，又往前走去，路上没有人。\n";
        }
    }
    WriteFileBytes(folder.path() / "n.txt", novel);

    Result result = RunBinary(folder, {"-e", "utf-8", "n.txt"});
    EXPECT_EQ(result.status, 5);
    EXPECT_NE(result.err.find("velloc-split: 有 3 行形如“第…回”：可以用 -k \"第 回\" 或 "
                              "--auto-headings 再分割一次。\n"),
              std::string::npos)
        << result.err;

    result = RunBinary(folder, {"-e", "utf-8", "--list", "n.txt"});
    EXPECT_EQ(result.status, 5);
    EXPECT_NE(result.err.find("velloc-split: 有 3 行形如“第…回”"), std::string::npos) << result.err;

    result = RunBinary(folder, {"-e", "utf-8", "--auto-headings", "n.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\n按“第…回”识别章节标题（自动识别：3 个标题依次编号 1–3）。"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(ChapterFileNames(folder.path() / "n").size(), 3u);

    result =
        RunBinary(folder, {"-e", "utf-8", "--auto-headings", "--list", "--format=json", "n.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("\"file\": \"1 第一回　甲乙丙丁　戊己庚辛 .txt\", "
                              "\"headingForm\": \"第…回\"}"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.err.find("3 个章节\n按“第…回”识别章节标题"), std::string::npos);
    // Without the option the rows have no such field.
    result = RunBinary(folder, {"-e", "utf-8", "-k", "第 回", "--list", "--format=json", "n.txt"});
    EXPECT_EQ(result.out.find("headingForm"), std::string::npos);

    result = RunBinary(folder, {"--auto-headings", "--rule=^x", "n.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("--auto-headings"), std::string::npos);
}

} // namespace
} // namespace velloc
