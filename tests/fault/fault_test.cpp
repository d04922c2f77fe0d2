// Faults of the system during real runs of velloc-split: each gives its exact message and exit
// status, and the chapter files finished before it stay on disk as they should be.
#include "engine/output/book_output.h"
#include "engine/text/utf8.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gbk_text.h"
#include "tests/support/novel_generator.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::ChapterFileNames;
using test::ExpectedSplit;
using test::kGbkBody1;
using test::kGbkChapter1;
using test::kGbkChapter2;
using test::kGbkChapter3;
using test::ModelSplit;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

using Result = test::ProgramResult;

// Runs velloc-split in `folder` with the fault shim preloaded and `faults` (NAME=value) added to
// its environment.
Result RunWithFaults(const TempFolder& folder, const std::vector<std::string>& args,
                     const std::vector<std::string>& faults = {})
{
    std::vector<std::string> env;
    std::string asanOptions = "verify_asan_link_order=0"; // the shim comes first, by design
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0)
        {
            asanOptions = entry.substr(13) + ":" + asanOptions;
        }
        else if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("VELLOC_FAULT_", 0) != 0)
        {
            env.push_back(entry);
        }
    }
    env.push_back("ASAN_OPTIONS=" + asanOptions);
    env.push_back(std::string("LD_PRELOAD=") + VELLOC_FAULT_SHIM);
    env.insert(env.end(), faults.begin(), faults.end());
    return test::RunProgram(VELLOC_SPLIT_BINARY, args, folder.path(), std::move(env));
}

// `count` chapters of about `bytesEach` bytes, after one line of preface.
std::string NovelOfChapters(std::size_t count, std::size_t bytesEach)
{
    std::string novel = "preface\r\n";
    for (std::size_t i = 0; i < count; ++i)
    {
        novel += (i % 2 == 0 ? kGbkChapter1 : kGbkChapter2) + "\r\n";
        for (std::size_t size = 0; size < bytesEach; size += kGbkBody1.size() + 2)
        {
            novel += kGbkBody1 + "\r\n";
        }
    }
    return novel;
}

// The chapter files of `folder` are the model's first ones, all whole but the last, which holds
// the start of its chapter; returns how many there are.
std::size_t CheckWholeChaptersThenAPrefix(const fs::path& folder, const ExpectedSplit& expected)
{
    const std::vector<std::string> names = ChapterFileNames(folder);
    EXPECT_LE(names.size(), expected.chapters.size());
    for (std::size_t i = 0; i < names.size() && i < expected.chapters.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(names[i], *expected.chapters[i].name);
        const std::string bytes = ReadFileBytes(folder / names[i]);
        if (i + 1 < names.size())
        {
            EXPECT_TRUE(bytes == expected.chapters[i].bytes);
        }
        else
        {
            EXPECT_EQ(expected.chapters[i].bytes.compare(0, bytes.size(), bytes), 0);
        }
    }
    return names.size();
}

class FaultTest : public testing::Test
{
protected:
    std::string Full(const std::string& name) const { return (m_folder.path() / name).string(); }

    TempFolder m_folder;
};

// A chapter file that cannot be written to the end: the run stops with the disk-full text for a
// full disk or quota and the generic text otherwise, naming the chapter file; the chapters
// before it are whole, the failing one holds exactly what the disk took, and no chapter file
// after it is left behind (chapter files are written by two threads, so a later chapter may
// have been started when the failure is noticed: such a file would be cut short with no word
// of it).
TEST_F(FaultTest, WriteFailureLeavesNoLaterChapterFile)
{
    const std::string novel = "intro\r\n" + kGbkChapter1 + "\r\n" + kGbkBody1 + "\r\n" +
                              kGbkChapter2 + "\r\n" + std::string(600000, 'w') + "\r\n" +
                              kGbkChapter3 + "\r\n" + NovelOfChapters(1, 4 << 20).substr(9) +
                              kGbkChapter3 + "\r\nend\r\n";
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    ASSERT_EQ(expected.chapters.size(), 5u);
    const std::string name2 = "2 第二章　出门 .txt";
    const std::string name5 = "5 第三章 .txt";
    const struct
    {
        std::string chapter;
        int after;
        int error;
        std::string text;
        std::size_t whole; // chapters written in full before the failing one
    } cases[] = {
        {name2, 100000, ENOSPC, "时磁盘已满。", 1}, // a large span, written past the buffer
        {name2, 100000, EDQUOT, "时磁盘已满。", 1},
        {name2, 100000, EIO, "时发生了未知错误。", 1},
        {name2, 0, ENOSPC, "时磁盘已满。", 1},
        {name5, 10, ENOSPC, "时磁盘已满。", 4}, // a small chapter fails when it is closed
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chapter + " after " + std::to_string(c.after) + ", errno " +
                     std::to_string(c.error));
        fs::remove_all(m_folder.path() / "n");
        const Result result =
            RunWithFaults(m_folder, {"n.txt"},
                          {"VELLOC_FAULT_CHAPTER=" + c.chapter,
                           "VELLOC_FAULT_WRITE_AFTER=" + std::to_string(c.after),
                           "VELLOC_FAULT_WRITE_ERRNO=" + std::to_string(c.error)});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "velloc-split: 访问 " + Full("n/" + c.chapter) + " " + c.text + "\n");
        const fs::path out = m_folder.path() / "n";
        const std::vector<std::string> names = ChapterFileNames(out);
        std::vector<std::string> expectedNames;
        for (std::size_t i = 0; i <= c.whole; ++i)
        {
            expectedNames.push_back(*expected.chapters[i].name);
        }
        EXPECT_EQ(names, expectedNames);
        for (std::size_t i = 0; i < c.whole; ++i)
        {
            EXPECT_TRUE(ReadFileBytes(out / *expected.chapters[i].name) ==
                        expected.chapters[i].bytes);
        }
        const std::string failed = ReadFileBytes(out / c.chapter);
        EXPECT_EQ(failed.size(), static_cast<std::size_t>(c.after));
        EXPECT_TRUE(failed == expected.chapters[c.whole].bytes.substr(0, failed.size()));
    }
}

// The same with the front matter kept as chapter 0: a failure there, or later, leaves the files
// before it whole and none after it, and the disk-full retry with one writer starts again from
// the front matter when that is where the disk filled up.
TEST_F(FaultTest, WriteFailureWithFrontMatterLeavesNoLaterChapterFile)
{
    const std::string novel = "intro\r\n" + kGbkChapter1 + "\r\n" + kGbkBody1 + "\r\n" +
                              kGbkChapter2 + "\r\n" + std::string(600000, 'w') + "\r\n" +
                              kGbkChapter3 + "\r\nend\r\n";
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    ASSERT_EQ(expected.chapters.size(), 3u);
    std::vector<std::pair<std::string, std::string>> files = {{"0 intro .txt", "intro\r\n"}};
    for (const auto& chapter : expected.chapters)
    {
        files.emplace_back(*chapter.name, chapter.bytes);
    }
    for (const std::size_t failing : {std::size_t{0}, std::size_t{2}})
    {
        SCOPED_TRACE(files[failing].first);
        fs::remove_all(m_folder.path() / "n");
        const Result result = RunWithFaults(m_folder, {"--keep-front", "n.txt"},
                                            {"VELLOC_FAULT_CHAPTER=" + files[failing].first,
                                             "VELLOC_FAULT_WRITE_AFTER=3",
                                             "VELLOC_FAULT_WRITE_ERRNO=" + std::to_string(ENOSPC)});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
                  "velloc-split: 访问 " + Full("n/" + files[failing].first) + " 时磁盘已满。\n");
        const fs::path out = m_folder.path() / "n";
        std::vector<std::string> expectedNames;
        for (std::size_t i = 0; i <= failing; ++i)
        {
            expectedNames.push_back(files[i].first);
        }
        EXPECT_EQ(ChapterFileNames(out), expectedNames);
        for (std::size_t i = 0; i < failing; ++i)
        {
            EXPECT_TRUE(ReadFileBytes(out / files[i].first) == files[i].second) << files[i].first;
        }
        EXPECT_EQ(ReadFileBytes(out / files[failing].first), files[failing].second.substr(0, 3));
    }
}

// An output folder that the system will not hold open: the chapter files are created by their
// whole paths instead, with the same files, and a write failure still removes the later ones.
TEST_F(FaultTest, OutputFolderThatCannotBeHeldOpen)
{
    const std::string novel = NovelOfChapters(6, 300000);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    ASSERT_EQ(expected.chapters.size(), 6u);
    const fs::path out = m_folder.path() / "n";

    Result result = RunWithFaults(m_folder, {"n.txt"}, {"VELLOC_FAULT_FOLDER_OPEN=13"}); // EACCES
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> names = ChapterFileNames(out);
    ASSERT_EQ(names.size(), expected.chapters.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(names[i], *expected.chapters[i].name);
        EXPECT_TRUE(ReadFileBytes(out / names[i]) == expected.chapters[i].bytes) << names[i];
    }

    fs::remove_all(out);
    result = RunWithFaults(m_folder, {"n.txt"},
                           {"VELLOC_FAULT_FOLDER_OPEN=13", "VELLOC_FAULT_CHAPTER=2 ",
                            "VELLOC_FAULT_WRITE_AFTER=1000"});
    EXPECT_EQ(result.status, 2);
    names = ChapterFileNames(out);
    EXPECT_EQ(names,
              (std::vector<std::string>{*expected.chapters[0].name, *expected.chapters[1].name}));
}

// A read error of the system stops the run with the generic text naming the novel's full path;
// the chapters written before it are whole, the one in progress holds the start of its text.
TEST_F(FaultTest, ReadErrorOfTheSource)
{
    const std::string novel = NovelOfChapters(60, 50000); // 3 MB: several fillings of the reader
    const std::string longLine =
        "pre\n" + kGbkChapter1 + "\n" + std::string(1500000, 'L') + "\n" + kGbkChapter2 + "\nend\n";
    const struct
    {
        const char* what;
        std::string fault;
        const std::string* bytes;
        std::string limit;
        std::size_t atLeastWhole;
    } cases[] = {
        {"after 1.5 MB", "VELLOC_FAULT_READ_EIO_AFTER=1500000", &novel, "15", 15},
        {"at the first read", "VELLOC_FAULT_READ_EIO_AFTER=0", &novel, "15", 0},
        // The largest limit makes the long line a candidate, looked at again with pread.
        {"second look at a long line", "VELLOC_FAULT_PREAD_EIO_AFTER=1000", &longLine, "2147483647",
         1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFileBytes(m_folder.path() / "n.txt", *c.bytes);
        fs::remove_all(m_folder.path() / "n");
        const Result result = RunWithFaults(m_folder, {"-l", c.limit, "n.txt"},
                                            {"VELLOC_FAULT_SOURCE=n.txt", c.fault});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "velloc-split: 访问 " + Full("n.txt") + " 时发生了未知错误。\n");
        const ExpectedSplit expected = *ModelSplit(*c.bytes, u"第  章", std::stoi(c.limit));
        const std::size_t files = CheckWholeChaptersThenAPrefix(m_folder.path() / "n", expected);
        EXPECT_GE(files, c.atLeastWhole);
        EXPECT_LT(files, expected.chapters.size());
    }
}

// A novel cut short while it is read, or removed: the run ends normally with what it could read,
// so the chapter files hold exactly the novel as it stood when each byte was read.
TEST_F(FaultTest, SourceCutShortOrRemovedDuringTheRun)
{
    const std::string novel = NovelOfChapters(60, 50000);
    const std::size_t cut = 1500001; // inside a line
    const struct
    {
        const char* fault;
        std::string readable;
    } cases[] = {
        {"VELLOC_FAULT_TRUNCATE_AFTER=1500001", novel.substr(0, cut)},
        {"VELLOC_FAULT_UNLINK=1", novel},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        WriteFileBytes(m_folder.path() / "n.txt", novel);
        fs::remove_all(m_folder.path() / "n");
        const Result result =
            RunWithFaults(m_folder, {"n.txt"}, {"VELLOC_FAULT_SOURCE=n.txt", c.fault});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const ExpectedSplit expected = *ModelSplit(c.readable, u"第  章", 15);
        EXPECT_EQ(result.out, "分割完成，打开看看吧!!\n各章节位于文件夹 " + Full("n") +
                                  "\n写出了 " + std::to_string(expected.chapters.size()) +
                                  " 个章节文件。\n"
                                  "第一个章节标题之前的 1 行没有写入任何章节文件。\n");
        EXPECT_EQ(ChapterFileNames(m_folder.path() / "n").size(), expected.chapters.size());
        EXPECT_TRUE(test::ConcatenatedChapters(m_folder.path() / "n") == expected.allChapters);
    }
}

// Paths that root cannot write through either: the output folder's place taken by a file, a
// chapter file's place taken by a folder, a chapter path of 260 units, a source that is a folder.
TEST_F(FaultTest, OutputFolderTakenByAFile)
{
    WriteFileBytes(m_folder.path() / "n.txt", NovelOfChapters(2, 100));
    WriteFileBytes(m_folder.path() / "n", "not a folder");
    const Result result = RunWithFaults(m_folder, {Full("n.txt")});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "velloc-split: 错了: 无法创建文件夹 " + Full("n") + "\n已经有一个同名的文件。\n");
    EXPECT_EQ(ReadFileBytes(m_folder.path() / "n"), "not a folder");
}

TEST_F(FaultTest, ChapterPathTakenByAFolderIsAGapAndReported)
{
    const std::string novel = NovelOfChapters(3, 100);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const std::string taken = "2 第二章　出门 .txt";
    fs::create_directories(m_folder.path() / "n" / taken / "inside");
    const Result result = RunWithFaults(m_folder, {Full("n.txt")});
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "分割完成，打开看看吧!!\n各章节位于文件夹 " + Full("n") +
                              "\n写出了 2 个章节文件。\n有 1 个章节文件无法写入，其中第一个是 " +
                              Full("n/" + taken) +
                              "：这是一个文件夹，不是文件。\n"
                              "第一个章节标题之前的 1 行没有写入任何章节文件。\n");
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    const fs::path out = m_folder.path() / "n";
    EXPECT_TRUE(ReadFileBytes(out / "1 第一章　山村 .txt") == expected.chapters[0].bytes);
    EXPECT_TRUE(ReadFileBytes(out / "3 第一章　山村 .txt") == expected.chapters[2].bytes);
    EXPECT_TRUE(fs::is_directory(out / taken / "inside"));
}

TEST_F(FaultTest, ChapterPathOf260UnitsIsAGapAndReported)
{
    // A folder whose chapter paths are 259 units for chapter 1 and 260 for chapter 2.
    fs::path deep = m_folder.path();
    while (Utf8ToUtf16(deep.string()).size() < 222)
    {
        deep /= "d";
    }
    fs::create_directories(deep);
    const std::size_t folderUnits = Utf8ToUtf16((deep / "n").string()).size();
    const std::size_t title1 = 259 - folderUnits - 3 - 5; // "/1 " and " .txt"
    const std::string heading1 = "\xB5\xDA\xD2\xBB\xD5\xC2" + std::string(title1 - 3, 'a');
    const std::string heading2 = "\xB5\xDA\xB6\xFE\xD5\xC2" + std::string(title1 - 2, 'b');
    WriteFileBytes(deep / "n.txt", heading1 + "\r\none\r\n" + heading2 + "\r\ntwo\r\n");
    const Result result = RunWithFaults(m_folder, {(deep / "n.txt").string()});
    EXPECT_EQ(result.status, 4);
    const std::string path1 =
        (deep / "n").string() + "/1 第一章" + std::string(title1 - 3, 'a') + " .txt";
    const std::string path2 =
        (deep / "n").string() + "/2 第二章" + std::string(title1 - 2, 'b') + " .txt";
    ASSERT_EQ(Utf8ToUtf16(path1).size(), 259u);
    ASSERT_EQ(Utf8ToUtf16(path2).size(), 260u);
    EXPECT_EQ(result.out, "分割完成，打开看看吧!!\n各章节位于文件夹 " + (deep / "n").string() +
                              "\n写出了 1 个章节文件。\n有 1 个章节文件无法写入，其中第一个是 " +
                              path2 + "：路径太长。\n");
    EXPECT_EQ(ReadFileBytes(path1), heading1 + "\r\none\r\n");
    EXPECT_FALSE(fs::exists(path2));
}

TEST_F(FaultTest, SourceThatIsAFolder)
{
    fs::create_directory(m_folder.path() / "book.txt");
    const Result result = RunWithFaults(m_folder, {Full("book.txt")});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "velloc-split: 错了: 无法打开txt文件 " + Full("book.txt") +
                              "\n这是一个文件夹，不是文件。\n");
    EXPECT_FALSE(fs::exists(m_folder.path() / "book"));
}

// A novel named by a relative path is named by its full path in every error.
TEST_F(FaultTest, RelativeSourceIsNamedByItsFullPath)
{
    fs::create_directory(m_folder.path() / "sub");
    WriteFileBytes(m_folder.path() / "n.txt", NovelOfChapters(2, 100));
    Result result = RunWithFaults(m_folder, {"sub/../n.txt"},
                                  {"VELLOC_FAULT_SOURCE=n.txt", "VELLOC_FAULT_READ_EIO_AFTER=0"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "velloc-split: 访问 " + Full("n.txt") + " 时发生了未知错误。\n");

    result = RunWithFaults(m_folder, {"./sub/missing.txt"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "velloc-split: 错了: 无法打开txt文件 " + Full("sub/missing.txt") +
                              "\n文件或文件夹不存在。\n");
}

// No thread could be started once (a process limit, a cgroup's pids.max): the run ended in
// std::terminate, and a batch lost every later novel. With fewer threads, or none, the run goes
// on and writes the same files.
TEST_F(FaultTest, ThreadsThatCannotBeStartedLeaveTheSameSplit)
{
    const std::string novel = NovelOfChapters(40, 60000); // a few blocks
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    for (const char* threads : {"0", "1", "2"})
    {
        SCOPED_TRACE(std::string("threads that start: ") + threads);
        fs::remove_all(m_folder.path() / "n");
        const Result result = RunWithFaults(m_folder, {"n.txt", "n.txt"},
                                            {std::string("VELLOC_FAULT_THREADS=") + threads});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(CheckWholeChaptersThenAPrefix(m_folder.path() / "n", expected),
                  expected.chapters.size());
        EXPECT_TRUE(test::ConcatenatedChapters(m_folder.path() / "n") == expected.allChapters);
    }
}

// A file size limit (ulimit -f) once killed the run with SIGXFSZ and no word: now the write
// fails, the run stops as for any write error, and the reason is its own.
TEST_F(FaultTest, FileSizeLimitStopsTheRunWithItsOwnReason)
{
    const std::string novel = NovelOfChapters(3, 40000);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    // POSIX sh counts the limit in blocks of 512 bytes: 15,360 bytes a file.
    const Result result = test::RunProgram(
        "/bin/sh", {"-c", "ulimit -f 30; exec \"$0\" n.txt", VELLOC_SPLIT_BINARY}, m_folder.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "velloc-split: 访问 " + Full("n/" + *expected.chapters[0].name) + " 时文件太大。\n");
    EXPECT_EQ(ChapterFileNames(m_folder.path() / "n"),
              std::vector<std::string>{*expected.chapters[0].name});
    EXPECT_EQ(fs::file_size(m_folder.path() / "n" / *expected.chapters[0].name), 15360u);
}

// A limit of a hundred million characters makes a line of 200 MB a heading candidate; the
// section words and an expression had it decoded whole, 400 MB, and under an address-space
// limit of 150 MB the run said only "out of memory" and left its folder. The candidate is
// judged in pieces now: the run succeeds under the limit, with the same chapters.
TEST_F(FaultTest, CandidateLineIsJudgedWithinAnAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit the limit";
#endif
    WriteFileBytes(m_folder.path() / "n.txt", "\xB5\xDA\xD2\xBB\xD5\xC2\r\n"); // 第一章
    fs::resize_file(m_folder.path() / "n.txt", 200'000'000); // sparse: one line of NUL bytes
    const std::string chapter = "1 \xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 .txt"; // 1 第一章 .txt
    for (const char* option : {"--sections", "--rule=^第\\S章$"})
    {
        for (const bool list : {false, true})
        {
            SCOPED_TRACE(std::string(option) + (list ? " --list" : ""));
            fs::remove_all(m_folder.path() / "n");
            std::vector<std::string> args = {"-c",
                                             "ulimit -v 150000; exec \"$0\" \"$@\"",
                                             VELLOC_SPLIT_BINARY,
                                             "-l",
                                             "100000000",
                                             option};
            if (list)
            {
                args.push_back("--list");
            }
            args.push_back("n.txt");
            const Result result = test::RunProgram("/bin/sh", args, m_folder.path());
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            if (list)
            {
                EXPECT_NE(result.out.find("1 \xE4\xB8\xAA\xE7\xAB\xA0\xE8\x8A\x82"),
                          std::string::npos)
                    << result.out; // 1 个章节
            }
            else
            {
                EXPECT_EQ(ChapterFileNames(m_folder.path() / "n"),
                          std::vector<std::string>{chapter});
            }
        }
    }
}

// No inode left (ENOSPC when a file is created) was a lost chapter, and the run went on trying
// every later one: it is a full disk, with the full disk's outcome.
TEST_F(FaultTest, NoRoomForAFileIsAFullDisk)
{
    const std::string novel = NovelOfChapters(6, 3000);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    const std::string third = *expected.chapters[2].name;
    const Result result = RunWithFaults(
        m_folder, {"n.txt"}, {"VELLOC_FAULT_CHAPTER=" + third, "VELLOC_FAULT_CREATE_ERRNO=28"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "velloc-split: 访问 " + Full("n/" + third) + " 时磁盘已满。\n");
    EXPECT_EQ(ChapterFileNames(m_folder.path() / "n"),
              (std::vector<std::string>{*expected.chapters[0].name, *expected.chapters[1].name}));
}

// A chapter that could not be created, then a write error later in the run: the error's message
// names the lost chapter too, which it once left out.
TEST_F(FaultTest, LostChaptersAreNamedWithTheErrorThatEndsTheRun)
{
    const std::string novel = NovelOfChapters(6, 3000);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    fs::create_directories(m_folder.path() / "n" / *expected.chapters[1].name);
    const std::string fifth = *expected.chapters[4].name;
    const Result result =
        RunWithFaults(m_folder, {"n.txt"},
                      {"VELLOC_FAULT_CHAPTER=" + fifth, "VELLOC_FAULT_WRITE_AFTER=100",
                       "VELLOC_FAULT_WRITE_ERRNO=5"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "velloc-split: 访问 " + Full("n/" + fifth) +
                              " 时发生了未知错误。\n有 1 个章节文件无法写入，其中第一个是 n/" +
                              *expected.chapters[1].name + "：这是一个文件夹，不是文件。\n");
}

// A real full disk, shared by both writers: the chapters kept were whatever the writers' race
// left (0 of the about 250 that fit, in some runs). They are the longest run from chapter 1 that
// the disk holds, the failing chapter holds what the disk took, and nothing later remains.
TEST_F(FaultTest, FullDiskKeepsTheLongestRunFromTheFirstChapter)
{
    const fs::path disk = m_folder.path() / "disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
    {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    struct Unmount
    {
        fs::path at;
        ~Unmount() { ::umount(at.c_str()); }
    } unmount{disk};
    const std::string novel = NovelOfChapters(2000, 2000);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    fs::create_directory_symlink(disk, m_folder.path() / "n");
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const auto& entry : fs::directory_iterator(disk))
        {
            fs::remove(entry.path());
        }
        const Result result = RunWithFaults(m_folder, {"n.txt"});
        EXPECT_EQ(result.status, 2);
        const std::size_t files = CheckWholeChaptersThenAPrefix(disk, expected);
        // A tmpfs file of 2 KB takes a 4 KB page: about 250 fit in 1 MiB.
        EXPECT_GE(files, 200u);
        EXPECT_EQ(result.err, "velloc-split: 访问 " +
                                  Full("n/" + *expected.chapters[files - 1].name) +
                                  " 时磁盘已满。\n");
    }
}

// After a full disk the rest is written again from the failing chapter; the lines named by
// --not-heading must still be the novel's lines there, not lines counted from the failing
// heading: every file but the last is the chapter the list names, at its size.
TEST_F(FaultTest, FullDiskRescanKeepsTheCorrectedLines)
{
    const fs::path disk = m_folder.path() / "disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
    {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    struct Unmount
    {
        fs::path at;
        ~Unmount() { ::umount(at.c_str()); }
    } unmount{disk};
    // Chapter i's heading is line 2 + 144 i; every other one is ordinary text.
    WriteFileBytes(m_folder.path() / "n.txt", NovelOfChapters(2000, 2000));
    std::string lines;
    for (int i = 1; i < 2000; i += 2)
    {
        lines += (lines.empty() ? "" : ",") + std::to_string(2 + 144 * i);
    }
    const std::string option = "--not-heading=" + lines;
    const Result listed = RunWithFaults(m_folder, {"--list", "--format=tsv", option, "n.txt"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::pair<std::string, std::uintmax_t>> rows; // file name, size
    std::istringstream table(listed.out);
    std::string row;
    std::getline(table, row); // the header
    while (std::getline(table, row))
    {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, '\t');)
        {
            fields.push_back(cell);
        }
        ASSERT_GE(fields.size(), 5u);
        rows.emplace_back(fields[0] + " " + fields[4] + " .txt", std::stoull(fields[3]));
    }
    ASSERT_EQ(rows.size(), 1000u);
    fs::create_directory_symlink(disk, m_folder.path() / "n");
    const Result result = RunWithFaults(m_folder, {option, "n.txt"});
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> names = ChapterFileNames(disk);
    ASSERT_GE(names.size(), 50u);
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(names[i], rows[i].first);
        EXPECT_EQ(fs::file_size(disk / names[i]), rows[i].second);
    }
}

// ---------------------------------------------------------------------------------------------
// Nothing of the user's is lost: the book's names, a second run, signals, auto's take-back.

// Every regular file under `folder` (names relative to it, sub-folders included) with its bytes.
std::map<std::string, std::string> FilesIn(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            files[fs::relative(entry.path(), folder).string()] = ReadFileBytes(entry.path());
        }
    }
    return files;
}

// The names in `folder` (not below it) that are a run's temporary files.
std::vector<std::string> TemporaryNamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.find(".velloc-") != std::string::npos || name.find(".tmp") != std::string::npos)
        {
            names.push_back(name);
        }
    }
    return names;
}

// velloc-split started in `folder` without waiting for it; its output goes to /dev/null.
pid_t StartProgram(const fs::path& folder, const std::vector<std::string>& args)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        if (::chdir(folder.c_str()) != 0)
        {
            ::_exit(126);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        std::string program = VELLOC_SPLIT_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies)
        {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// The exit status of `pid`, or 128 + the signal that ended it.
int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits (at most 20 s) until a name starting with `prefix` stands in `folder`.
bool AppearsIn(const fs::path& folder, const std::string& prefix)
{
    for (int i = 0; i < 4000; ++i)
    {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored))
        {
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
            {
                return true;
            }
        }
        ::usleep(5000);
    }
    return false;
}

// The runs with a book (the signal tests wait for its temporary name) are refused by the
// velloc-split of a build without the EPUB writer.
constexpr const char* kNoBookWriter = "this build has no EPUB writer";

// The book's name is never the novel's (by its own name or another link to it) nor a folder's:
// the run says why with the reason chapter files give, writes no book, leaves the novel and the
// folder as they were, and removes the output folder it made for nothing.
TEST_F(FaultTest, BookNeverTakesTheNovelsNameNorAFolders)
{
    if (EpubOutputMaker() == nullptr)
    {
        GTEST_SKIP() << kNoBookWriter;
    }
    const std::string novel = NovelOfChapters(3, 100);
    const struct
    {
        std::string novelName;
        std::string option;
        bool hardLink;    // the book's name is a hard link of the novel
        bool folderThere; // a folder of the user's stands under the book's name
        std::string reason;
    } cases[] = {
        {"n.epub", "--epub-only", false, false, "这是正在分割的txt文件本身。"},
        {"n.epub", "--epub", false, false, "这是正在分割的txt文件本身。"},
        {"n.txt", "--epub", true, false, "这是正在分割的txt文件本身。"},
        {"n.txt", "--epub-only", false, true, "这是一个文件夹，不是文件。"},
        {"n.txt", "--epub", false, true, "这是一个文件夹，不是文件。"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.novelName + " " + c.option);
        fs::remove_all(m_folder.path() / "n");
        fs::remove_all(m_folder.path() / "n.epub");
        fs::remove_all(m_folder.path() / "n.txt");
        WriteFileBytes(m_folder.path() / c.novelName, novel);
        if (c.hardLink)
        {
            fs::create_hard_link(m_folder.path() / c.novelName, m_folder.path() / "n.epub");
        }
        if (c.folderThere)
        {
            fs::create_directories(m_folder.path() / "n.epub" / "inside");
        }
        const Result result = RunWithFaults(m_folder, {c.option, c.novelName});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "velloc-split: 无法写出 " + Full("n.epub") + "：" + c.reason + "\n");
        EXPECT_TRUE(ReadFileBytes(m_folder.path() / c.novelName) == novel);
        EXPECT_FALSE(fs::exists(m_folder.path() / "n")); // made for nothing, removed
        EXPECT_EQ(fs::is_directory(m_folder.path() / "n.epub" / "inside"), c.folderThere);
        EXPECT_TRUE(TemporaryNamesIn(m_folder.path()).empty());
    }
}

// The book's temporary name is the run's own: a file under the name another run (or the last
// version of this program) would use is not written, truncated or published; two runs whose
// books share a name, at the same time, each write a whole book of their own.
TEST_F(FaultTest, BookTemporaryNameIsTheRunsOwn)
{
    if (EpubOutputMaker() == nullptr)
    {
        GTEST_SKIP() << kNoBookWriter;
    }
    const std::string novel = NovelOfChapters(400, 3000);
    WriteFileBytes(m_folder.path() / "a.txt", novel);
    const std::string other = "another run's book, half written";
    WriteFileBytes(m_folder.path() / "a.epub.tmp", other);
    const Result result = RunWithFaults(m_folder, {"--epub-only", "a.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(ReadFileBytes(m_folder.path() / "a.epub.tmp") == other);
    EXPECT_EQ(ReadFileBytes(m_folder.path() / "a.epub").substr(0, 2), "PK");
    fs::remove(m_folder.path() / "a.epub.tmp");

    WriteFileBytes(m_folder.path() / "a.md", novel);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(m_folder.path() / "a.epub");
        const pid_t first = StartProgram(m_folder.path(), {"--epub-only", "a.txt"});
        const pid_t second = StartProgram(m_folder.path(), {"--epub-only", "a.md"});
        EXPECT_EQ(WaitFor(first), 0);
        EXPECT_EQ(WaitFor(second), 0);
        const std::string check =
            "python3 -c \"import sys, zipfile; "
            "sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is not None)\" " +
            Full("a.epub");
        EXPECT_EQ(std::system(check.c_str()), 0);
        EXPECT_TRUE(TemporaryNamesIn(m_folder.path()).empty());
    }
}

// A reader of standard output that has gone away is an output error like a full one: every
// novel is still split, and the status is 2.
TEST_F(FaultTest, ClosedStandardOutputSplitsEveryNovel)
{
    const std::string novel = NovelOfChapters(3, 100);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
    {
        WriteFileBytes(m_folder.path() / name, novel);
    }
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]); // nobody reads
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2(ends[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        if (::chdir(m_folder.path().c_str()) != 0)
        {
            ::_exit(126);
        }
        ::execl(VELLOC_SPLIT_BINARY, VELLOC_SPLIT_BINARY, "a.txt", "b.txt", "c.txt", nullptr);
        ::_exit(127);
    }
    ::close(ends[1]);
    EXPECT_EQ(WaitFor(pid), 2);
    for (const char* folder : {"a", "b", "c"})
    {
        EXPECT_EQ(ChapterFileNames(m_folder.path() / folder).size(), 3u) << folder;
    }
}

// SIGINT, SIGTERM and SIGHUP during a split with its book, over a folder holding a complete
// earlier split: the run stops as a cancel does, with its message; every earlier file is still
// there whole, nothing is left under a temporary name, and the status is 128 + the signal.
TEST_F(FaultTest, SignalStopsTheRunAsACancelDoes)
{
    if (EpubOutputMaker() == nullptr)
    {
        GTEST_SKIP() << kNoBookWriter;
    }
    const std::string novel = NovelOfChapters(6000, 8000);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    ASSERT_EQ(RunWithFaults(m_folder, {"n.txt"}).status, 0);
    const std::map<std::string, std::string> before = FilesIn(m_folder.path() / "n");
    ASSERT_EQ(before.size(), 6000u);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE("signal " + std::to_string(signal));
        const pid_t pid = StartProgram(m_folder.path(), {"--epub", "n.txt"});
        ASSERT_TRUE(AppearsIn(m_folder.path(), "n.epub."));
        ::usleep(100000);
        ::kill(pid, signal);
        EXPECT_EQ(WaitFor(pid), 128 + signal);
        EXPECT_TRUE(FilesIn(m_folder.path() / "n") == before);
        EXPECT_TRUE(TemporaryNamesIn(m_folder.path()).empty());
        EXPECT_TRUE(TemporaryNamesIn(m_folder.path() / "n").empty());
        EXPECT_FALSE(fs::exists(m_folder.path() / "n.epub"));
    }
    // Into a new folder: the chapters before the one in progress stay, whole; no file after.
    // (On a fast disk every chapter may be written before the signal, and the book as well: then
    // all of them stay, none is cut, and the run is done.)
    fs::remove_all(m_folder.path() / "n");
    const pid_t pid = StartProgram(m_folder.path(), {"--epub", "n.txt"});
    ASSERT_TRUE(AppearsIn(m_folder.path(), "n.epub."));
    ::usleep(100000);
    ::kill(pid, SIGINT);
    const int status = WaitFor(pid);
    const std::map<std::string, std::string> after = FilesIn(m_folder.path() / "n");
    if (status == 0)
    {
        EXPECT_EQ(after.size(), before.size()) << "a run done before the signal is whole";
        EXPECT_TRUE(fs::exists(m_folder.path() / "n.epub"));
    }
    else
    {
        EXPECT_EQ(status, 130);
        EXPECT_FALSE(fs::exists(m_folder.path() / "n.epub"));
    }
    EXPECT_LE(after.size(), before.size());
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        const auto found = after.find(*expected.chapters[i].name);
        ASSERT_NE(found, after.end()) << i;
        EXPECT_TRUE(found->second == expected.chapters[i].bytes) << i;
    }
    EXPECT_TRUE(TemporaryNamesIn(m_folder.path()).empty());
}

// A signal after the last chapter, while the book is being finished, still cancels: the book in
// progress is given up (its temporary removed, an older book left as it was) and the message
// says that every chapter file is written; a signal that comes only once the book is published
// changes nothing, and the run says it is done. The shim sends the signal at those moments.
TEST_F(FaultTest, SignalWhileTheBookIsFinishedGivesTheBookUp)
{
    const std::string novel = NovelOfChapters(300, 2000);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    const std::string older = "an older book of the user's";
    const struct
    {
        int signal;
        const char* option;
        std::string message;
    } cases[] = {
        {SIGINT, "--epub",
         "分割已取消，这时章节都已分割完：写出的 300 个章节文件位于文件夹 n。\n"
         "电子书没有写出（已有的同名电子书保持原样）。\n"},
        {SIGTERM, "--epub", ""},
        {SIGHUP, "--epub", ""},
        {SIGINT, "--epub-only", "分割已取消，没有写出电子书。\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.option) + " signal " + std::to_string(c.signal));
        fs::remove_all(m_folder.path() / "n");
        WriteFileBytes(m_folder.path() / "n.epub", older);
        const Result result =
            RunWithFaults(m_folder, {c.option, "n.txt"},
                          {"VELLOC_FAULT_CHAPTER=n.epub.",
                           "VELLOC_FAULT_SIGNAL_ON_CLOSE=" + std::to_string(c.signal)});
        EXPECT_EQ(result.status, 128 + c.signal);
        if (!c.message.empty())
        {
            EXPECT_EQ(result.out, c.message);
        }
        EXPECT_TRUE(ReadFileBytes(m_folder.path() / "n.epub") == older);
        EXPECT_TRUE(TemporaryNamesIn(m_folder.path()).empty());
        if (std::string(c.option) == "--epub")
        {
            const std::map<std::string, std::string> files = FilesIn(m_folder.path() / "n");
            ASSERT_EQ(files.size(), expected.chapters.size());
            for (const ExpectedSplit::Chapter& chapter : expected.chapters)
            {
                const auto found = files.find(*chapter.name);
                ASSERT_NE(found, files.end()) << *chapter.name;
                EXPECT_TRUE(found->second == chapter.bytes) << *chapter.name;
            }
        }
        else
        {
            EXPECT_FALSE(fs::exists(m_folder.path() / "n"));
        }
    }
    // Published before the signal: the run is complete, and says so.
    for (const char* option : {"--epub", "--epub-only"})
    {
        SCOPED_TRACE(option);
        fs::remove_all(m_folder.path() / "n");
        WriteFileBytes(m_folder.path() / "n.epub", older);
        const Result result =
            RunWithFaults(m_folder, {option, "n.txt"},
                          {"VELLOC_FAULT_CHAPTER=n.epub.",
                           "VELLOC_FAULT_SIGNAL_ON_RENAME=" + std::to_string(SIGINT)});
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_EQ(result.out.find("取消"), std::string::npos) << result.out;
        EXPECT_EQ(ReadFileBytes(m_folder.path() / "n.epub").substr(0, 2), "PK");
        EXPECT_TRUE(TemporaryNamesIn(m_folder.path()).empty());
    }
}

// A split again over a folder where some names are taken (older files, a folder) and some free:
// after a taken name the next is looked at before it is created, and every kind of name still
// gets what it should.
TEST_F(FaultTest, SplitOverSomeTakenNamesWritesEachAsItShould)
{
    const std::string novel = NovelOfChapters(12, 300);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    ASSERT_EQ(RunWithFaults(m_folder, {"n.txt"}).status, 0);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    const fs::path out = m_folder.path() / "n";
    // Taken by older bytes: 1-4 and 9-12; free: 5, 6, 8; a folder of the user's: 7.
    for (std::size_t i = 0; i < expected.chapters.size(); ++i)
    {
        const fs::path file = out / *expected.chapters[i].name;
        if (i >= 4 && i <= 7)
        {
            fs::remove(file);
        }
        else
        {
            WriteFileBytes(file, "older bytes");
        }
    }
    fs::create_directories(out / *expected.chapters[6].name / "inside");
    const Result result = RunWithFaults(m_folder, {"n.txt"});
    EXPECT_EQ(result.status, 4) << result.out << result.err;
    for (std::size_t i = 0; i < expected.chapters.size(); ++i)
    {
        SCOPED_TRACE(i);
        const fs::path file = out / *expected.chapters[i].name;
        if (i == 6)
        {
            EXPECT_TRUE(fs::is_directory(file / "inside"));
        }
        else
        {
            EXPECT_TRUE(ReadFileBytes(file) == expected.chapters[i].bytes);
        }
    }
    EXPECT_TRUE(TemporaryNamesIn(out).empty());
}

// A run killed outright leaves its temporary names; the next run over the same folder removes
// them, with or without a book, and the earlier files are still whole.
TEST_F(FaultTest, NextRunRemovesAKilledRunsTemporaryFiles)
{
    if (EpubOutputMaker() == nullptr)
    {
        GTEST_SKIP() << kNoBookWriter;
    }
    WriteFileBytes(m_folder.path() / "n.txt", NovelOfChapters(6000, 8000));
    ASSERT_EQ(RunWithFaults(m_folder, {"n.txt"}).status, 0);
    const std::map<std::string, std::string> before = FilesIn(m_folder.path() / "n");
    const pid_t pid = StartProgram(m_folder.path(), {"--epub", "n.txt"});
    ASSERT_TRUE(AppearsIn(m_folder.path() / "n", ".velloc-"));
    ::kill(pid, SIGKILL);
    EXPECT_EQ(WaitFor(pid), 128 + SIGKILL);
    EXPECT_FALSE(TemporaryNamesIn(m_folder.path()).empty()); // the book's
    std::map<std::string, std::string> left = FilesIn(m_folder.path() / "n");
    for (const std::string& name : TemporaryNamesIn(m_folder.path() / "n"))
    {
        left.erase(name); // the killed run's, whole or not
    }
    EXPECT_TRUE(left == before);
    const Result next = RunWithFaults(m_folder, {"n.txt"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(TemporaryNamesIn(m_folder.path()).empty());
    EXPECT_TRUE(TemporaryNamesIn(m_folder.path() / "n").empty());
    EXPECT_TRUE(FilesIn(m_folder.path() / "n") == before);
}

// The disk is full for the book before the chapters: the chapters stop at the chapter in
// progress, every file left is whole, and the message names the book and where the chapters
// stopped.
TEST_F(FaultTest, BookOnAFullDiskLeavesTheChaptersWhole)
{
    if (EpubOutputMaker() == nullptr)
    {
        GTEST_SKIP() << kNoBookWriter;
    }
    // Chapters of GB2312 characters that do not repeat, so that the book does not shrink to
    // nothing.
    std::string novel = "preface\r\n";
    std::uint32_t seed = 1;
    for (int chapter = 0; chapter < 300; ++chapter)
    {
        novel += (chapter % 2 == 0 ? kGbkChapter1 : kGbkChapter2) + "\r\n";
        for (int line = 0; line < 200; ++line)
        {
            for (int c = 0; c < 50; ++c)
            {
                seed = seed * 1103515245u + 12345u;
                novel += static_cast<char>(0xB0 + (seed >> 16) % 0x27);
                novel += static_cast<char>(0xA1 + (seed >> 8) % 0x5E);
            }
            novel += "\r\n";
        }
    }
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    const ExpectedSplit expected = *ModelSplit(novel, u"第  章", 15);
    const Result result =
        RunWithFaults(m_folder, {"--epub", "n.txt"},
                      {"VELLOC_FAULT_CHAPTER=.epub.", "VELLOC_FAULT_WRITE_AFTER=200000",
                       "VELLOC_FAULT_WRITE_ERRNO=28"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    const std::string head =
        "velloc-split: 访问 " + Full("n.epub") + " 时磁盘已满。\n电子书写不下，分割在第 ";
    ASSERT_EQ(result.err.compare(0, head.size(), head), 0) << result.err;
    const std::size_t stopped = std::stoul(result.err.substr(head.size()));
    const std::map<std::string, std::string> files = FilesIn(m_folder.path() / "n");
    EXPECT_EQ(files.size(), stopped - 1);
    EXPECT_GT(stopped, 1u);
    EXPECT_LT(stopped, 300u);
    for (std::size_t i = 0; i + 1 < stopped && i < expected.chapters.size(); ++i)
    {
        const auto found = files.find(*expected.chapters[i].name);
        ASSERT_NE(found, files.end()) << i;
        EXPECT_TRUE(found->second == expected.chapters[i].bytes) << i;
    }
    EXPECT_NE(
        result.err.find("已写完的 " + std::to_string(stopped - 1) + " 个章节文件都是完整的。"),
        std::string::npos)
        << result.err;
    EXPECT_TRUE(TemporaryNamesIn(m_folder.path()).empty());
}

// -e auto on a novel whose first MiB is UTF-8 and whose rest is GBK, into a folder that holds
// the files a UTF-8 split made before: the first attempt is taken back without costing one of
// them; the GBK split's files are there beside them.
TEST_F(FaultTest, AutoTakeBackKeepsEveryEarlierFile)
{
    std::string novel;
    for (int i = 1; novel.size() < (std::size_t{1} << 20) + 100000; ++i)
    {
        novel += "第" + std::to_string(i) + "章 开始\r\n" + std::string(3000, 'x') + "\r\n";
    }
    novel += NovelOfChapters(20, 3000).substr(9);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    ASSERT_LE(RunWithFaults(m_folder, {"-e", "utf-8", "n.txt"}).status, 6);
    const std::map<std::string, std::string> before = FilesIn(m_folder.path() / "n");
    ASSERT_GT(before.size(), 300u);
    const Result result = RunWithFaults(m_folder, {"-e", "auto", "n.txt"});
    EXPECT_LE(result.status, 6) << result.err;
    const std::map<std::string, std::string> after = FilesIn(m_folder.path() / "n");
    for (const auto& [name, bytes] : before)
    {
        const auto found = after.find(name);
        ASSERT_NE(found, after.end()) << name;
        if (found->second != bytes)
        {
            // Replaced, then only by the same chapter whole: the GBK split may share a name.
            EXPECT_FALSE(found->second.empty()) << name;
        }
    }
    EXPECT_TRUE(TemporaryNamesIn(m_folder.path() / "n").empty());

    // UTF-8 throughout, split again over its own files: the attempt is kept, and each file
    // waiting under its temporary name takes its name.
    std::string utf8;
    for (int i = 1; utf8.size() < (std::size_t{1} << 20) + 100000; ++i)
    {
        utf8 += "第" + std::to_string(i) + "章 开始\r\n" + std::to_string(i) +
                std::string(3000, 'y') + "\r\n";
    }
    WriteFileBytes(m_folder.path() / "u.txt", utf8);
    ASSERT_EQ(RunWithFaults(m_folder, {"-e", "utf-8", "u.txt"}).status, 0);
    const std::map<std::string, std::string> first = FilesIn(m_folder.path() / "u");
    WriteFileBytes(m_folder.path() / "u" / first.begin()->first, "an older, other file");
    const Result again = RunWithFaults(m_folder, {"-e", "auto", "u.txt"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(FilesIn(m_folder.path() / "u") == first);
    EXPECT_TRUE(TemporaryNamesIn(m_folder.path() / "u").empty());
}

// With several novels the status is the most severe outcome: 2 file error, 3 not opened,
// 4 chapters lost, 1 refused, 6 not converted, 5 no heading; not the highest number.
TEST_F(FaultTest, BatchStatusIsTheMostSevere)
{
    WriteFileBytes(m_folder.path() / "none.txt", "no heading here\r\n");
    WriteFileBytes(m_folder.path() / "good.txt", NovelOfChapters(3, 100));
    WriteFileBytes(m_folder.path() / "taken.txt", NovelOfChapters(3, 100));
    WriteFileBytes(m_folder.path() / "taken", "a file where the folder goes");
    const struct
    {
        std::vector<std::string> novels;
        int status;
    } cases[] = {
        {{"missing.txt", "none.txt"}, 3}, {{"none.txt", "missing.txt"}, 3},
        {{"taken.txt", "none.txt"}, 2},   {{"none.txt", "missing.txt", "taken.txt"}, 2},
        {{"good.txt", "none.txt"}, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.novels.front() + " ... " + c.novels.back());
        EXPECT_EQ(RunWithFaults(m_folder, c.novels).status, c.status);
    }
}

// A read error over a folder that holds an earlier split: the chapter in progress, not
// complete, never takes the place of its earlier file; the chapters before are written whole.
TEST_F(FaultTest, ReadErrorKeepsTheEarlierFileOfTheChapterInProgress)
{
    const std::string novel = NovelOfChapters(60, 50000);
    WriteFileBytes(m_folder.path() / "n.txt", novel);
    ASSERT_EQ(RunWithFaults(m_folder, {"n.txt"}).status, 0);
    const std::map<std::string, std::string> before = FilesIn(m_folder.path() / "n");
    const Result result = RunWithFaults(
        m_folder, {"n.txt"}, {"VELLOC_FAULT_SOURCE=n.txt", "VELLOC_FAULT_READ_EIO_AFTER=1500001"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "velloc-split: 访问 " + Full("n.txt") + " 时发生了未知错误。\n");
    EXPECT_TRUE(FilesIn(m_folder.path() / "n") == before);
    EXPECT_TRUE(TemporaryNamesIn(m_folder.path() / "n").empty());
}

} // namespace
} // namespace velloc
