// Whole runs through RunSplit with a recording host, on novels in temp folders.
#include "engine/io/file_error.h"
#include "engine/run/split_run.h"
#include "engine/text/utf8.h"
#include "tests/reference/decoding_split.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gbk_text.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <limits>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::Bytes;
using test::ChapterFileNames;
using test::ConcatenatedChapters;
using test::FakeHost;
using test::kGbkBody1;
using test::kGbkBody2;
using test::kGbkChapter1;
using test::kGbkChapter2;
using test::kGbkTitleLine;
using test::Printable;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

class SplitRunTest : public testing::Test
{
protected:
    SplitSettings Settings(const std::string& novelBytes, const std::string& name = "凡人.txt")
    {
        WriteFileBytes(m_folder.path() / name, novelBytes);
        SplitSettings settings;
        settings.keywordText = u"第  章";
        settings.sourcePath = m_folder.U16(name);
        settings.headingLimit = 15;
        return settings;
    }
    fs::path Out(const std::string& name = "凡人") const { return m_folder.path() / name; }

    TempFolder m_folder;
    FakeHost m_host;
};

TEST_F(SplitRunTest, WorkedExample)
{
    const SplitSettings settings =
        Settings(kGbkTitleLine + "\r\n" + kGbkChapter1 + "\r\n" + kGbkBody1 + "\r\n\r\n" +
                 kGbkChapter2 + "\r\n" + kGbkBody2 + "\r\n");
    const SplitOutcome outcome = RunSplit(settings, m_host);

    EXPECT_EQ(outcome.status, SplitStatus::Completed);
    EXPECT_EQ(outcome.outputFolder, m_folder.U16("凡人"));
    EXPECT_EQ(ChapterFileNames(Out()),
              (std::vector<std::string>{"1 第一章　山村 .txt", "2 第二章　出门 .txt"}));
    EXPECT_EQ(ReadFileBytes(Out() / "1 第一章　山村 .txt"),
              kGbkChapter1 + "\r\n" + kGbkBody1 + "\r\n\r\n");
    EXPECT_EQ(ReadFileBytes(Out() / "2 第二章　出门 .txt"),
              kGbkChapter2 + "\r\n" + kGbkBody2 + "\r\n");
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].kind, MessageKind::Completion);
    EXPECT_EQ(m_host.messages[0].caption, u"");
    EXPECT_EQ(Printable(m_host.messages[0].text),
              Printable(u"分割完成，打开看看吧!!\n各章节位于文件夹 " + m_folder.U16("凡人") +
                        u"\n第一个章节标题之前的 1 行没有写入任何章节文件。"));
}

// The checks come in a fixed order and each refusal touches nothing.
TEST_F(SplitRunTest, RefusedSettingsInOrder)
{
    const std::u16string missing =
        u"设置不合理\ntxt文件、章节名称包含字符不能为空，字数限制不小于5";
    const std::u16string noPiece = u"设置不合理\n至少有一个分隔的空格";
    const SplitSettings good = Settings(kGbkChapter1 + "\n");
    const struct
    {
        std::u16string keywords;
        std::u16string source;
        std::int32_t limit;
        std::u16string message; // empty: accepted
    } cases[] = {
        {u"第  章", good.sourcePath, 5, u""},
        {u"第  章", good.sourcePath, 4, missing},
        {u"第  章", good.sourcePath, 0, missing},
        {u"第  章", good.sourcePath, -3, missing},
        {u"第  章", good.sourcePath, std::numeric_limits<std::int32_t>::min(), missing},
        {u"", good.sourcePath, 15, missing},
        {u"第  章", u"", 15, missing},
        {u"第章", good.sourcePath, 4, missing}, // the limit is checked before the pieces
        {u"第章", good.sourcePath, 15, noPiece},
        {u"   ", good.sourcePath, 15, noPiece},
        {u"第\u3000章", u"/no/such/novel.txt", 15, noPiece}, // before the source is opened
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Printable(c.keywords) + " / " + std::to_string(c.limit));
        fs::remove_all(Out());
        m_host.messages.clear();
        const SplitOutcome outcome = RunSplit({c.keywords, c.source, c.limit}, m_host);
        ASSERT_EQ(m_host.messages.size(), 1u);
        if (c.message.empty())
        {
            EXPECT_EQ(outcome.status, SplitStatus::Completed);
            EXPECT_EQ(m_host.messages[0].kind, MessageKind::Completion);
            continue;
        }
        EXPECT_EQ(outcome.status, SplitStatus::Refused);
        EXPECT_EQ(m_host.messages[0].kind, MessageKind::Refusal);
        EXPECT_EQ(m_host.messages[0].caption, u"错了");
        EXPECT_EQ(Printable(m_host.messages[0].text), Printable(c.message));
        EXPECT_FALSE(fs::exists(Out()));
    }
}

TEST_F(SplitRunTest, SourceThatCannotBeOpenedIsReportedAndNoFolderMade)
{
    const SplitSettings settings = Settings("", "other.txt");
    for (const std::string name : {"missing.txt", "folder.txt"})
    {
        SCOPED_TRACE(name);
        fs::create_directory(m_folder.path() / "folder.txt");
        m_host.messages.clear();
        SplitSettings s = settings;
        s.sourcePath = m_folder.U16(name);
        EXPECT_EQ(RunSplit(s, m_host).status, SplitStatus::SourceNotOpened);
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].kind, MessageKind::Failure);
        EXPECT_EQ(m_host.messages[0].caption, u"错了");
        const std::u16string reason =
            name == "missing.txt" ? u"文件或文件夹不存在。" : u"这是一个文件夹，不是文件。";
        EXPECT_EQ(Printable(m_host.messages[0].text),
                  Printable(u"无法打开txt文件 " + m_folder.U16(name) + u"\n" + reason));
        EXPECT_FALSE(fs::exists(m_folder.path() / (name.substr(0, name.size() - 4))));
    }
}

TEST_F(SplitRunTest, OutputFolderTakenByAFileIsReportedAndNothingWritten)
{
    const SplitSettings settings = Settings(kGbkChapter1 + "\n");
    WriteFileBytes(Out(), "a file where the folder would go");
    EXPECT_EQ(RunSplit(settings, m_host).status, SplitStatus::FolderUnusable);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].kind, MessageKind::Failure);
    EXPECT_EQ(Printable(m_host.messages[0].text),
              Printable(u"无法创建文件夹 " + m_folder.U16("凡人") + u"\n已经有一个同名的文件。"));
    EXPECT_EQ(ReadFileBytes(Out()), "a file where the folder would go");
}

TEST_F(SplitRunTest, NoHeadingFoundIsSaidAndOtherEncodingsAreNamed)
{
    const struct
    {
        std::string bytes;
        std::u16string extra;
    } cases[] = {
        {"", u""},
        {"plain ascii\r\nno headings\r\n", u""},
        {"\xEF\xBB\xBF"
         "abc\r\n",
         u"\n这个文件看起来是 UTF-8 编码，而不是 GBK 编码。"},
        {"第一章 山村\n正文\n", u"\n这个文件看起来是 UTF-8 编码，而不是 GBK 编码。"}, // UTF-8 text
        {"\xFF\xFE"
         "a\0b\0",
         u"\n这个文件看起来是 UTF-16 编码，而不是 GBK 编码。"},
        {kGbkBody1 + "\r\n", u""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        m_host.messages.clear();
        const SplitSettings settings = Settings(c.bytes);
        const SplitOutcome outcome = RunSplit(settings, m_host);
        EXPECT_EQ(outcome.status, SplitStatus::NoChapter);
        EXPECT_EQ(outcome.chaptersFound, 0);
        EXPECT_FALSE(fs::exists(Out())) << "the folder the run made stays behind empty";
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(Printable(m_host.messages[0].text),
                  Printable(u"没有找到任何章节标题行，没有写出章节文件。" + c.extra));
    }
}

// The length test: twice the limit, computed without overflow; a longer line is body text.
TEST_F(SplitRunTest, HeadingLengthIsAtMostTwiceTheLimit)
{
    const std::string line30 = "\xB5\xDA" + std::string(27, 'x') + "\xD5\xC2" + "y"; // 第…章y
    const std::string line31 = line30 + "z";
    SplitSettings settings = Settings(line30 + "\n" + line31 + "\n");
    EXPECT_EQ(RunSplit(settings, m_host).chaptersFound, 1);

    settings.headingLimit = std::numeric_limits<std::int32_t>::max();
    fs::remove_all(Out());
    EXPECT_EQ(RunSplit(settings, m_host).chaptersFound, 2);
}

TEST_F(SplitRunTest, TwoHeadingsInARowAndEmptyLinesKept)
{
    const SplitSettings settings =
        Settings(kGbkChapter1 + "\n" + kGbkChapter2 + "\n\n" + kGbkBody2);
    RunSplit(settings, m_host);
    EXPECT_EQ(ReadFileBytes(Out() / "1 第一章　山村 .txt"), kGbkChapter1 + "\r\n");
    EXPECT_EQ(ReadFileBytes(Out() / "2 第二章　出门 .txt"),
              kGbkChapter2 + "\r\n\r\n" + kGbkBody2 + "\r\n");
}

TEST_F(SplitRunTest, SecondRunReplacesChapterFilesAndLeavesOthers)
{
    SplitSettings settings = Settings(kGbkChapter1 + "\n" + kGbkBody1 + "\n" + kGbkChapter2 + "\n");
    RunSplit(settings, m_host);
    WriteFileBytes(Out() / "unrelated.txt", "mine");
    settings = Settings(kGbkChapter1 + "\nnew\n");
    RunSplit(settings, m_host);
    EXPECT_EQ(ReadFileBytes(Out() / "1 第一章　山村 .txt"), kGbkChapter1 + "\r\nnew\r\n");
    EXPECT_TRUE(fs::exists(Out() / "2 第二章　出门 .txt"));
    EXPECT_EQ(ReadFileBytes(Out() / "unrelated.txt"), "mine");
}

// A chapter file that cannot be created leaves a gap in the numbering and is reported; the
// other chapters are written.
TEST_F(SplitRunTest, ChapterThatCannotBeCreatedIsCountedAndReported)
{
    // A folder deep enough that a long title pushes the chapter path past 259 units.
    fs::path deep = m_folder.path();
    while (Utf8ToUtf16(deep.string()).size() < 228)
    {
        deep /= "d";
    }
    fs::create_directories(deep);
    const std::string longHeading = kGbkChapter2 + std::string(40, 'x'); // 46 units: title of 30
    WriteFileBytes(deep / "n.txt",
                   kGbkChapter1 + "\nA\n" + longHeading + "\nB\n" + kGbkChapter1 + "\nC\n");
    const SplitSettings settings{u"第  章", Utf8ToUtf16((deep / "n.txt").string()), 30};
    const SplitOutcome outcome = RunSplit(settings, m_host);

    EXPECT_EQ(outcome.status, SplitStatus::CompletedWithLoss);
    EXPECT_EQ(outcome.chaptersFound, 3);
    EXPECT_EQ(outcome.chaptersWritten, 2);
    EXPECT_EQ(ChapterFileNames(deep / "n"),
              (std::vector<std::string>{"1 第一章　山村 .txt", "3 第一章　山村 .txt"}));
    EXPECT_EQ(ReadFileBytes(deep / "n" / "3 第一章　山村 .txt"), kGbkChapter1 + "\r\nC\r\n");
    ASSERT_EQ(m_host.messages.size(), 1u);
    const std::u16string lostPath =
        Utf8ToUtf16((deep / "n").string() + "/2 第二章　出门" + std::string(24, 'x') + " .txt");
    EXPECT_NE(m_host.messages[0].text.find(u"\n有 1 个章节文件无法写入，其中第一个是 " + lostPath +
                                           u"：路径太长。"),
              std::u16string::npos)
        << Printable(m_host.messages[0].text);
}

// A write failure leaves the run as a file error; the chapters closed before it stay.
// A file size limit once ended the process by a signal, with no message.
TEST_F(SplitRunTest, WriteErrorPastTheFileSizeLimitLeavesTheRunAsFileTooLarge)
{
    const std::string chapter1 = kGbkChapter1 + "\r\n" + kGbkBody1 + "\r\n";
    const SplitSettings settings =
        Settings(chapter1 + kGbkChapter2 + "\n" + std::string(4 * chapter1.size(), 'x') + "\n");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = chapter1.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    try
    {
        RunSplit(settings, m_host);
        ADD_FAILURE() << "no error";
    }
    catch (const FileError& error)
    {
        EXPECT_EQ(error.cause(), FileErrorCause::TooLarge);
        EXPECT_EQ(
            Printable(error.Message()),
            Printable(u"访问 " + m_folder.U16("凡人/2 第二章　出门 .txt") + u" 时文件太大。"));
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_EQ(ReadFileBytes(Out() / "1 第一章　山村 .txt"), chapter1);
    EXPECT_EQ(fs::file_size(Out() / "2 第二章　出门 .txt"), chapter1.size());
}

// Nothing is lost: from the first heading on, the chapter files hold exactly the novel's bytes
// with every line end as CR LF, whatever the bytes; and the decoding path agrees byte for byte.
TEST_F(SplitRunTest, NothingLostOnHostileBytesAndBothPathsAgree)
{
    const std::string body = Bytes("lone\rCR\r\nNUL\0inside\n\x1A mid\r\n") + "\xB5\n" +
                             Bytes("\xB5\0z\r\n") + "\xFF\x80\x81\x7F\n" +
                             std::string(3 << 20, 'L') + "\r\n" + kGbkBody1;
    const std::string novel =
        "preface\r\n" + kGbkChapter1 + "\r\n" + body + "\n" + kGbkChapter2 + "\r\nlast\xB5\x1A";
    const std::string expected =
        kGbkChapter1 + "\r\n" + Bytes("lone\rCR\r\nNUL\0inside\r\n\x1A mid\r\n") + "\xB5\r\n" +
        Bytes("\xB5\0z\r\n") + "\xFF\x80\x81\x7F\r\n" + std::string(3 << 20, 'L') + "\r\n" +
        kGbkBody1 + "\r\n" + kGbkChapter2 + "\r\nlast\xB5\r\n";
    const SplitSettings settings = Settings(novel);
    EXPECT_EQ(RunSplit(settings, m_host).chaptersFound, 2);
    const std::string bytesPath = ConcatenatedChapters(Out());
    EXPECT_TRUE(bytesPath == expected) << "sizes " << bytesPath.size() << " " << expected.size();

    fs::remove_all(Out());
    EXPECT_EQ(reference::RunSplitDecodingEveryLine(settings, m_host).chaptersFound, 2);
    EXPECT_TRUE(ConcatenatedChapters(Out()) == expected);
}

// A heading line longer than the reader's window (possible with a huge limit) is recognised,
// named by its start and copied whole.
TEST_F(SplitRunTest, HeadingLongerThanTheReadBufferIsRecognised)
{
    const std::string longHeading = kGbkChapter2 + std::string((2 << 20) + 7, 'h') + "\xB5\xDA";
    SplitSettings settings =
        Settings(kGbkChapter1 + "\r\nbody\r\n" + longHeading + "\r\nafter\r\n");
    settings.keywordText = u"第 hhhh章 ";
    settings.headingLimit = std::numeric_limits<std::int32_t>::max();
    // "hhhh章" is absent: the long line holds 第 only at its end, and 章 only near its start.
    EXPECT_EQ(RunSplit(settings, m_host).chaptersFound, 0);

    fs::remove_all(Out());
    settings.keywordText = u"第 出门 hhhh 第";
    const SplitOutcome outcome = RunSplit(settings, m_host);
    EXPECT_EQ(outcome.chaptersFound, 1);
    const std::string name = "1 第二章　出门" + std::string(24, 'h') + " .txt";
    ASSERT_EQ(ChapterFileNames(Out()), std::vector<std::string>{name});
    EXPECT_TRUE(ReadFileBytes(Out() / name) == longHeading + "\r\nafter\r\n");
}

// A novel split again after it was edited left the old chapter files beside the new ones with no
// word, and read in number order the folder no longer equalled the novel. They are counted in
// the message; with `clean` they go first, and nothing else in the folder is touched.
TEST_F(SplitRunTest, LeftoversOfAnEarlierSplitAreNamedOrRemoved)
{
    const std::string before = kGbkChapter1 + "\n" + kGbkBody1 + "\n" + kGbkChapter2 + "\nx\n" +
                               "\xB5\xDA\xC8\xFD\xD5\xC2\n" + "y\n"; // 第三章
    const std::string after = kGbkChapter1 + "\n" + kGbkBody1 + "\n";
    for (const bool clean : {false, true})
    {
        SCOPED_TRACE(clean ? "clean" : "keep");
        fs::remove_all(Out());
        ASSERT_EQ(RunSplit(Settings(before), m_host).chaptersWritten, 3);
        WriteFileBytes(Out() / "notes.txt", "mine");
        fs::create_directory(Out() / "9 第九章 .txt"); // a folder with a chapter's name stays
        m_host.messages.clear();
        SplitOptions options;
        options.clean = clean;
        const SplitOutcome outcome = RunSplit(Settings(after), options, m_host);
        EXPECT_EQ(outcome.status, SplitStatus::Completed);
        // Cleaning removes every chapter file of the earlier split, the one rewritten too.
        EXPECT_EQ(outcome.leftovers, clean ? 3 : 2);
        ASSERT_EQ(m_host.messages.size(), 1u);
        const std::u16string note =
            clean ? u"\n写出之前，先删除了文件夹里 3 个以前留下的章节文件。"
                  : u"\n文件夹里还有 2 个以前留下的章节文件，不是这次写出的。";
        EXPECT_NE(m_host.messages[0].text.find(note), std::u16string::npos)
            << Printable(m_host.messages[0].text);
        EXPECT_EQ(fs::exists(Out() / "2 第二章　出门 .txt"), !clean);
        EXPECT_EQ(fs::exists(Out() / "3 第三章 .txt"), !clean);
        EXPECT_TRUE(fs::is_directory(Out() / "9 第九章 .txt"));
        EXPECT_EQ(ReadFileBytes(Out() / "notes.txt"), "mine");
        EXPECT_EQ(ReadFileBytes(Out() / "1 第一章　山村 .txt"),
                  kGbkChapter1 + "\r\n" + kGbkBody1 + "\r\n");
    }
}

// A host that cancels once it has heard of `blocksBefore` blocks.
class CancellingHost : public FakeHost
{
public:
    explicit CancellingHost(int blocksBefore) : m_left(blocksBefore) {}
    void ReportProgress(std::uint64_t, std::uint64_t) override { --m_left; }
    bool CancelRequested() override { return m_left <= 0; }

private:
    int m_left;
};

// A cancelled run keeps the chapters finished before it and no later file; one cancelled before
// any chapter was written removed nothing but left the folder it had made (an empty folder
// beside the novel), unlike a run that finds no heading.
TEST_F(SplitRunTest, CancelKeepsFinishedChaptersAndNoEmptyFolder)
{
    std::string novel;
    for (int i = 1; i <= 400; ++i)
    {
        novel += kGbkChapter1 + "\r\n" + std::string(8000, 'x') + "\r\n"; // 3.2 MB in all
    }
    {
        CancellingHost host(0);
        const SplitOutcome outcome = RunSplit(Settings(novel), host);
        EXPECT_EQ(outcome.status, SplitStatus::Cancelled);
        EXPECT_EQ(outcome.chaptersWritten, 0);
        EXPECT_FALSE(fs::exists(Out()));
        // The box names no folder that is not there.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(Printable(host.messages[0].text), Printable(u"分割已取消，没有写出章节文件。"));
    }
    {
        CancellingHost host(1);
        const SplitOutcome outcome = RunSplit(Settings(novel), host);
        EXPECT_EQ(outcome.status, SplitStatus::Cancelled);
        const std::vector<std::string> names = ChapterFileNames(Out());
        ASSERT_GT(outcome.chaptersWritten, 0);
        ASSERT_LT(outcome.chaptersWritten, 400);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text.rfind(u"分割已取消。\n已写完的 ", 0), 0u);
        EXPECT_EQ(names.size(), static_cast<std::size_t>(outcome.chaptersWritten));
        // Whole chapters only, numbered from 1 without a gap.
        for (std::int64_t n = 1; n <= outcome.chaptersWritten; ++n)
        {
            const fs::path file = Out() / (std::to_string(n) + " 第一章　山村 .txt");
            ASSERT_TRUE(fs::exists(file)) << file;
            EXPECT_EQ(fs::file_size(file), kGbkChapter1.size() + 2 + 8002);
        }
    }
}

} // namespace
} // namespace velloc
