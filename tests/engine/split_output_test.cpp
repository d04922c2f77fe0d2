// What a split writes with the options for front matter, padded numbers and volumes.
#include "engine/heading/form_heading_rule.h"
#include "engine/heading/heading_classifier.h"
#include "engine/heading/keyword_heading_rule.h"
#include "engine/heading/section_heading_rule.h"
#include "engine/heading/volume_heading_rule.h"
#include "engine/run/split_run.h"
#include "engine/text/decoder.h"
#include "engine/text/encodings.h"
#include "engine/text/utf8.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::FakeHost;
using test::Printable;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// The novel's lines in code page 936, each ended by CR LF.
std::string Novel(std::initializer_list<std::u16string_view> lines)
{
    std::string bytes;
    for (const std::u16string_view line : lines)
    {
        EXPECT_TRUE(Cp936Decoder().Encode(line, bytes));
        bytes += "\r\n";
    }
    return bytes;
}

class SplitOutputTest : public testing::Test
{
protected:
    SplitOutcome Split(const std::string& novel, const SplitOptions& options)
    {
        fs::remove_all(Out());
        m_host.messages.clear();
        WriteFileBytes(m_folder.path() / "凡人.txt", novel);
        SplitSettings settings;
        settings.keywordText = u"第  章";
        settings.sourcePath = m_folder.U16("凡人.txt");
        settings.headingLimit = 15;
        return RunSplit(settings, options, m_host);
    }
    fs::path Out() const { return m_folder.path() / "凡人"; }

    // Every entry under the output folder, relative, folders ending in '/', sorted.
    std::vector<std::string> Tree() const
    {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(Out()))
        {
            std::string name = fs::relative(entry.path(), Out()).string();
            if (entry.is_directory() && !entry.is_symlink())
            {
                name += '/';
            }
            entries.push_back(name);
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    // The files given, in that order, concatenated.
    std::string Concatenated(const std::vector<std::string>& files) const
    {
        std::string bytes;
        for (const std::string& file : files)
        {
            bytes += ReadFileBytes(Out() / file);
        }
        return bytes;
    }

    std::u16string Message() const
    {
        return m_host.messages.empty() ? std::u16string() : m_host.messages.back().text;
    }

    TempFolder m_folder;
    FakeHost m_host;
};

TEST_F(SplitOutputTest, FrontMatterBecomesChapterZeroAndTheWholeNovelIsKept)
{
    struct Case
    {
        const char* what;
        std::string novel;
        std::vector<std::string> files; // in number order; chapter 0 first when there is one
    };
    const Case cases[] = {
        {"title after blank lines",
         Novel({u"", u"\u3000 书名：凡人 ", u"作者：某人", u"第一章 山村", u"天刚亮。",
                u"第二章 出门"}),
         {"0 书名：凡人 .txt", "1 第一章 山村 .txt", "2 第二章 出门 .txt"}},
        {"only blank lines",
         Novel({u"", u"\u3000\u3000", u"第一章 山村", u"天刚亮。"}),
         {"0 前言 .txt", "1 第一章 山村 .txt"}},
        {"a heading first: no chapter 0",
         Novel({u"第一章 山村", u"天刚亮。"}),
         {"1 第一章 山村 .txt"}},
        {"no line end at the end",
         "x\r\n" + Novel({u"第一章 山村"}) + "y",
         {"0 x .txt", "1 第一章 山村 .txt"}},
    };
    SplitOptions options;
    options.keepFront = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const SplitOutcome outcome = Split(c.novel, options);
        EXPECT_EQ(outcome.status, SplitStatus::Completed);
        EXPECT_EQ(Tree(), c.files);
        std::string expected = c.novel;
        if (expected.back() != '\n')
        {
            expected += "\r\n"; // the final line end is written
        }
        EXPECT_EQ(Concatenated(c.files), expected);
        EXPECT_EQ(outcome.linesBeforeFirstHeading, 0);
        EXPECT_EQ(outcome.chaptersWritten, static_cast<std::int64_t>(c.files.size()));
        EXPECT_EQ(outcome.chaptersFound + (outcome.frontKept ? 1 : 0), outcome.chaptersWritten);
        EXPECT_EQ(Message().find(u"没有写入任何章节文件"), std::u16string::npos)
            << Printable(Message());
    }
}

// Front matter alone is no split: the run says no heading was found and leaves no file.
TEST_F(SplitOutputTest, FrontMatterWithoutAHeadingWritesNothing)
{
    SplitOptions options;
    options.keepFront = true;
    const SplitOutcome outcome = Split(Novel({u"书名：凡人", u"天刚亮。"}), options);
    EXPECT_EQ(outcome.status, SplitStatus::NoChapter);
    EXPECT_EQ(outcome.chaptersWritten, 0);
    EXPECT_FALSE(fs::exists(Out()));
}

// A first heading made ordinary text is front matter: chapter 0 is named by its first line with
// text, which is that heading when only blank lines stand before it.
TEST_F(SplitOutputTest, FirstHeadingMadeTextNamesChapterZero)
{
    const struct
    {
        const char* what;
        std::string novel;
        std::int64_t line;
        const char* front;
    } cases[] = {
        {"heading first", Novel({u"第一章 山村", u"正文", u"第二章 出山", u"正文"}), 1,
         "0 第一章 山村 .txt"},
        {"after a blank line", Novel({u"", u"第一章 山村", u"正文", u"第二章 出山"}), 2,
         "0 第一章 山村 .txt"},
        {"after the title", Novel({u"书名：凡人", u"第一章 山村", u"第二章 出山"}), 2,
         "0 书名：凡人 .txt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SplitOptions options;
        options.keepFront = true;
        options.notHeadingLines = {c.line};
        ASSERT_EQ(Split(c.novel, options).status, SplitStatus::Completed);
        EXPECT_EQ(Tree(), (std::vector<std::string>{c.front, "1 第二章 出山 .txt"}));
    }
}

TEST_F(SplitOutputTest, PaddedNumbersSortAndAreStillChapterFiles)
{
    std::string novel = Novel({u"书名：凡人"});
    for (int i = 1; i <= 12; ++i)
    {
        novel += Novel({u"第" + Utf8ToUtf16(std::to_string(i)) + u"章", u"正文"});
    }
    struct Case
    {
        std::int32_t width;
        const char* first;
        const char* last;
    };
    for (const Case& c : {Case{-1, "01 第1章 .txt", "12 第12章 .txt"},
                          Case{4, "0001 第1章 .txt", "0012 第12章 .txt"},
                          Case{1, "1 第1章 .txt", "12 第12章 .txt"}})
    {
        SCOPED_TRACE(c.width);
        SplitOptions options;
        options.padWidth = c.width;
        options.keepFront = true;
        ASSERT_EQ(Split(novel, options).status, SplitStatus::Completed);
        const std::vector<std::string> tree = Tree();
        ASSERT_EQ(tree.size(), 13u);
        EXPECT_EQ(tree[0], "0 书名：凡人 .txt"); // chapter 0 keeps its plain number
        EXPECT_EQ(ReadFileBytes(Out() / c.first), Novel({u"第1章", u"正文"}));
        EXPECT_EQ(ReadFileBytes(Out() / c.last), Novel({u"第12章", u"正文"}));
    }
    // A later split with --clean sees the padded names as chapter files of an earlier split.
    SplitOptions clean;
    clean.clean = true;
    WriteFileBytes(m_folder.path() / "凡人.txt", Novel({u"第1章"}));
    SplitSettings settings;
    settings.keywordText = u"第  章";
    settings.sourcePath = m_folder.U16("凡人.txt");
    settings.headingLimit = 15;
    const SplitOutcome again = RunSplit(settings, clean, m_host);
    EXPECT_EQ(again.leftovers, 13);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"1 第1章 .txt"}));
}

TEST_F(SplitOutputTest, VolumesAreSubFoldersAndTheVolumeLineStartsItsFirstChapter)
{
    const std::string novel = Novel({
        u"书名：凡人",
        u"第一章 序",   // before the first volume: the top folder
        u"第一卷 起始", // a volume heading
        u"卷首语",      // held with the volume line for the chapter that follows
        u"第二章 山村",
        u"第一卷 第三章 出门", // the chapter rule takes it: a chapter
        u"第二卷 远行",
        u"第三卷 待续", // a volume without a chapter stays with the chapter before
        u"第四卷 城里",
        u"第四章 城门",
    });
    struct Case
    {
        bool perVolume;
        std::int32_t pad;
        std::vector<std::string> files; // in the order of the novel
    };
    const Case cases[] = {
        {false,
         0,
         {"1 第一章 序 .txt", "1 第一卷 起始/2 第二章 山村 .txt",
          "1 第一卷 起始/3 第一卷 第三章 出门 .txt", "4 第四卷 城里/4 第四章 城门 .txt"}},
        {true,
         -1,
         {"1 第一章 序 .txt", "1 第一卷 起始/1 第二章 山村 .txt",
          "1 第一卷 起始/2 第一卷 第三章 出门 .txt", "4 第四卷 城里/1 第四章 城门 .txt"}},
        {false,
         2,
         {"01 第一章 序 .txt", "01 第一卷 起始/02 第二章 山村 .txt",
          "01 第一卷 起始/03 第一卷 第三章 出门 .txt", "04 第四卷 城里/04 第四章 城门 .txt"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.perVolume ? "per volume" : "run on");
        SCOPED_TRACE(c.pad);
        SplitOptions options;
        options.volumeKeywords = u"第  卷";
        options.numberPerVolume = c.perVolume;
        options.padWidth = c.pad;
        const SplitOutcome outcome = Split(novel, options);
        EXPECT_EQ(outcome.status, SplitStatus::Completed);
        EXPECT_EQ(outcome.chaptersWritten, 4);
        std::vector<std::string> expected = c.files;
        for (const std::string& file : c.files)
        {
            if (file.find('/') != std::string::npos)
            {
                expected.push_back(file.substr(0, file.find('/') + 1));
            }
        }
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(Tree(), expected);
        EXPECT_EQ(ReadFileBytes(Out() / c.files[1]),
                  Novel({u"第一卷 起始", u"卷首语", u"第二章 山村"}));
        EXPECT_EQ(ReadFileBytes(Out() / c.files[2]),
                  Novel({u"第一卷 第三章 出门", u"第二卷 远行", u"第三卷 待续"}));
        // The guarantee: in the novel's order the files hold it all from the first heading.
        EXPECT_EQ(Novel({u"书名：凡人"}) + Concatenated(c.files), novel);
    }
}

// Chapter files in sub-folders are the run's business only where its own volumes go: a split
// without volumes after one with them leaves the volume folders alone (neither counted nor
// cleaned), and a folder of the user's with a volume-like name ("2024 备份") is never touched,
// not even with volumes. With volumes, --clean empties the folders its volumes name first.
TEST_F(SplitOutputTest, CleanTouchesOnlyTheVolumeFoldersOfTheRun)
{
    SplitOptions volumes;
    volumes.volumeKeywords = u"第  卷";
    const std::string novel = Novel({u"第一卷", u"第一章", u"第二章", u"第二卷", u"第三章"});
    ASSERT_EQ(Split(novel, volumes).chaptersWritten, 3);
    fs::create_directory(Out() / "2024 备份");
    WriteFileBytes(Out() / "2024 备份" / "1 合同 .txt", "mine");
    WriteFileBytes(Out() / "2 第二卷" / "7 旧的 .txt", "old");
    WriteFileBytes(m_folder.path() / "凡人.txt", Novel({u"第一章"}));
    SplitSettings settings;
    settings.keywordText = u"第  章";
    settings.sourcePath = m_folder.U16("凡人.txt");
    settings.headingLimit = 15;
    EXPECT_EQ(RunSplit(settings, m_host).leftovers, 0);
    SplitOptions clean;
    clean.clean = true;
    EXPECT_EQ(RunSplit(settings, clean, m_host).leftovers, 1);
    EXPECT_EQ(Tree(), (std::vector<std::string>{
                          "1 第一卷/", "1 第一卷/1 第一章 .txt", "1 第一卷/2 第二章 .txt",
                          "1 第一章 .txt", "2 第二卷/", "2 第二卷/3 第三章 .txt",
                          "2 第二卷/7 旧的 .txt", "2024 备份/", "2024 备份/1 合同 .txt"}));

    // With volumes again: the old file in "2 第二卷" goes, the folder of the user's stays.
    WriteFileBytes(m_folder.path() / "凡人.txt", novel);
    SplitOptions cleanVolumes = volumes;
    cleanVolumes.clean = true;
    const SplitOutcome again = RunSplit(settings, cleanVolumes, m_host);
    EXPECT_EQ(again.status, SplitStatus::Completed);
    // 1 top-level file, and the three earlier chapters with the old one in the volume folders.
    EXPECT_EQ(again.leftovers, 1 + 2 + 2);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"1 第一卷/", "1 第一卷/1 第一章 .txt",
                                                "1 第一卷/2 第二章 .txt", "2 第二卷/",
                                                "2 第二卷/3 第三章 .txt", "2024 备份/",
                                                "2024 备份/1 合同 .txt"}));
    EXPECT_EQ(ReadFileBytes(Out() / "2024 备份" / "1 合同 .txt"), "mine");
}

// --clean removes regular files only: a FIFO, a socket, a link to a file outside and a link to
// a folder under chapter-pattern names stay, and what the links lead to stays as it was.
TEST_F(SplitOutputTest, CleanLeavesEverythingButRegularFiles)
{
    ASSERT_EQ(Split(Novel({u"第一章", u"x"}), {}).chaptersWritten, 1);
    const fs::path victim = m_folder.path() / "passwd";
    WriteFileBytes(victim, "root:x:0:0");
    const fs::path victimFolder = m_folder.path() / "keep";
    fs::create_directory(victimFolder);
    WriteFileBytes(victimFolder / "1 a .txt", "kept");
    ASSERT_EQ(::mkfifo((Out() / "2 fifo .txt").c_str(), 0644), 0);
    fs::create_symlink(victim, Out() / "3 link .txt");
    fs::create_directory_symlink(victimFolder, Out() / "4 folder .txt");
    // A socket's path must be short: made in a short folder, then moved in.
    const std::string socketPath = "/tmp/velloc-clean-" + std::to_string(::getpid());
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(listening);
    fs::rename(socketPath, Out() / "5 socket .txt");
    WriteFileBytes(Out() / "6 old .txt", "old");

    SplitOptions clean;
    clean.clean = true;
    SplitSettings settings;
    settings.keywordText = u"第  章";
    settings.sourcePath = m_folder.U16("凡人.txt");
    settings.headingLimit = 15;
    const SplitOutcome outcome = RunSplit(settings, clean, m_host);
    EXPECT_EQ(outcome.status, SplitStatus::Completed);
    EXPECT_EQ(outcome.leftovers, 2); // the earlier "1 第一章 .txt" and "6 old .txt"
    EXPECT_FALSE(fs::exists(Out() / "6 old .txt"));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Out() / "2 fifo .txt")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Out() / "3 link .txt")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Out() / "4 folder .txt")));
    EXPECT_TRUE(fs::is_socket(fs::symlink_status(Out() / "5 socket .txt")));
    EXPECT_EQ(ReadFileBytes(victim), "root:x:0:0");
    EXPECT_EQ(ReadFileBytes(victimFolder / "1 a .txt"), "kept");
}

// An output folder whose name is a link is written through, as ever, but never cleaned through:
// the files of the link's target and of its volume-like sub-folders stay, and the message says
// why they are still there.
TEST_F(SplitOutputTest, CleanDoesNotRemoveThroughALinkedOutputFolder)
{
    const fs::path target = m_folder.path() / "target";
    fs::create_directories(target / "1 第一卷");
    WriteFileBytes(target / "7 旧的 .txt", "old");
    WriteFileBytes(target / "1 第一卷" / "8 旧的 .txt", "old");
    fs::create_directory_symlink(target, Out());
    WriteFileBytes(m_folder.path() / "凡人.txt", Novel({u"第一卷", u"第一章", u"x"}));
    SplitSettings settings;
    settings.keywordText = u"第  章";
    settings.sourcePath = m_folder.U16("凡人.txt");
    settings.headingLimit = 15;
    SplitOptions clean;
    clean.clean = true;
    clean.volumeKeywords = u"第  卷";
    const SplitOutcome outcome = RunSplit(settings, clean, m_host);
    EXPECT_EQ(outcome.status, SplitStatus::Completed);
    EXPECT_FALSE(outcome.cleaned);
    EXPECT_EQ(ReadFileBytes(target / "7 旧的 .txt"), "old");
    EXPECT_EQ(ReadFileBytes(target / "1 第一卷" / "8 旧的 .txt"), "old");
    EXPECT_TRUE(fs::exists(target / "1 第一卷" / "1 第一章 .txt"));
    EXPECT_EQ(outcome.leftovers, 2);
    const std::u16string message = Message();
    EXPECT_NE(message.find(u"\n文件夹里还有 2 个以前留下的章节文件，不是这次写出的。"),
              std::u16string::npos)
        << Printable(message);
    EXPECT_NE(message.find(u"\n输出文件夹的名字是一个链接，没有删除其中以前留下的章节文件。"),
              std::u16string::npos)
        << Printable(message);
}

// The volume's sub-folder is never written through: a link standing at its name is replaced by
// a folder, and the folder it led to stays as it was.
TEST_F(SplitOutputTest, VolumeFolderIsNotWrittenThroughALink)
{
    const fs::path elsewhere = m_folder.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(Out());
    fs::create_directory_symlink(elsewhere, Out() / "1 第一卷");
    SplitOptions options;
    options.volumeKeywords = u"第  卷";
    WriteFileBytes(m_folder.path() / "凡人.txt", Novel({u"第一卷", u"第一章", u"x"}));
    SplitSettings settings;
    settings.keywordText = u"第  章";
    settings.sourcePath = m_folder.U16("凡人.txt");
    settings.headingLimit = 15;
    EXPECT_EQ(RunSplit(settings, options, m_host).status, SplitStatus::Completed);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::is_symlink(Out() / "1 第一卷"));
    EXPECT_EQ(ReadFileBytes(Out() / "1 第一卷" / "1 第一章 .txt"),
              Novel({u"第一卷", u"第一章", u"x"}));

    // Cleaning neither: the link is replaced before the folder is cleaned, so what it led to
    // keeps its chapter-pattern files.
    fs::remove_all(Out() / "1 第一卷");
    fs::create_directory_symlink(elsewhere, Out() / "1 第一卷");
    WriteFileBytes(elsewhere / "5 别人的 .txt", "kept");
    options.clean = true;
    EXPECT_EQ(RunSplit(settings, options, m_host).status, SplitStatus::Completed);
    EXPECT_EQ(ReadFileBytes(elsewhere / "5 别人的 .txt"), "kept");
    EXPECT_FALSE(fs::is_symlink(Out() / "1 第一卷"));
}

// More text between a volume line and its first chapter than the sink holds goes to the chapter
// before; the volume's chapters still go to its folder, and nothing is lost.
TEST_F(SplitOutputTest, LongVolumeIntroductionStaysWithTheChapterBefore)
{
    const std::string intro(1200 * 1024, 'a');
    const std::string novel =
        Novel({u"第一章", u"第一卷"}) + intro + "\r\n" + Novel({u"第二章", u"x"});
    SplitOptions options;
    options.volumeKeywords = u"第  卷";
    ASSERT_EQ(Split(novel, options).status, SplitStatus::Completed);
    EXPECT_EQ(Tree(),
              (std::vector<std::string>{"1 第一卷/", "1 第一卷/2 第二章 .txt", "1 第一章 .txt"}));
    EXPECT_EQ(Concatenated({"1 第一章 .txt", "1 第一卷/2 第二章 .txt"}), novel);
}

TEST_F(SplitOutputTest, RefusedOptionsTouchNothing)
{
    struct Case
    {
        const char* what;
        SplitOptions options;
        std::u16string message;
    };
    SplitOptions noPiece;
    noPiece.volumeKeywords = u"第卷";
    SplitOptions tooWide;
    tooWide.padWidth = 19;
    SplitOptions book;
    book.epub = true;
    m_host.bookMaker = nullptr; // a host without a book writer, as in a build without EPUB
    for (const Case& c :
         {Case{"volume words without a space", noPiece,
               u"设置不合理\n卷名称包含字符至少有一个分隔的空格"},
          Case{"pad width", tooWide, u"设置不合理\n编号位数应在 1 到 18 之间"},
          Case{"no book writer", book,
               u"设置不合理\n这个版本不能写 EPUB 电子书（构建时没有 libdeflate 和 zlib）。"}})
    {
        SCOPED_TRACE(c.what);
        const SplitOutcome outcome = Split(Novel({u"第一章"}), c.options);
        EXPECT_EQ(outcome.status, SplitStatus::Refused);
        EXPECT_EQ(Message(), c.message);
        EXPECT_FALSE(fs::exists(Out()));
    }
}

// The book writer is the one the build links: with the EPUB writer's libraries a run asked for a
// book writes one; without them the stand-in has no writer and the run is refused, touching
// nothing.
TEST_F(SplitOutputTest, BookWriterIsTheOneTheBuildLinks)
{
    SplitOptions book;
    book.epub = true;
    const SplitOutcome outcome = Split(Novel({u"第一章", u"正文"}), book);
    const fs::path bookPath = m_folder.path() / "凡人.epub";
#ifdef VELLOC_HAVE_EPUB
    EXPECT_NE(EpubOutputMaker(), nullptr);
    EXPECT_EQ(outcome.status, SplitStatus::Completed);
    EXPECT_EQ(ReadFileBytes(bookPath).substr(0, 2), "PK");
#else
    EXPECT_EQ(EpubOutputMaker(), nullptr);
    EXPECT_EQ(outcome.status, SplitStatus::Refused);
    EXPECT_EQ(Message(),
              u"设置不合理\n这个版本不能写 EPUB 电子书（构建时没有 libdeflate 和 zlib）。");
    EXPECT_FALSE(fs::exists(Out()));
    EXPECT_FALSE(fs::exists(bookPath));
#endif
}

TEST(VolumeHeadingRuleTest, ChapterWinsAndLongLinesStream)
{
    KeywordHeadingRule chapters(ParseHeadingPattern(u"第  章"));
    VolumeHeadingRule rule(chapters, ParseHeadingPattern(u"第  卷"));
    EXPECT_EQ(rule.RequiredTexts(), (std::vector<std::u16string>{u"第"}));
    struct Case
    {
        std::u16string_view line;
        HeadingKind kind;
    };
    for (const Case& c :
         {Case{u"第一卷 起始", HeadingKind::Volume}, Case{u"第一卷 第一章", HeadingKind::Chapter},
          Case{u"第一章", HeadingKind::Chapter}, Case{u"卷首语", HeadingKind::None}})
    {
        SCOPED_TRACE(Printable(std::u16string(c.line)));
        EXPECT_EQ(rule.Classify(c.line), c.kind);
        // The same line fed in pieces of one unit.
        const std::unique_ptr<LineMatcher> matcher = rule.StreamingMatcher();
        ASSERT_NE(matcher, nullptr);
        matcher->Reset();
        for (std::size_t i = 0; i < c.line.size(); ++i)
        {
            matcher->Feed(c.line.substr(i, 1));
        }
        EXPECT_EQ(matcher->Result(), c.kind);
    }
}

// The section words (alone and beside the keywords) stream: a line fed in pieces of any size is
// what the whole line is, however long, since only its first units after the blanks count.
TEST(SectionHeadingRuleTest, LinesInPiecesAreWhatWholeLinesAre)
{
    SectionHeadingRule sections;
    std::vector<std::unique_ptr<HeadingRule>> rules;
    rules.push_back(std::make_unique<KeywordHeadingRule>(ParseHeadingPattern(u"第  章")));
    rules.push_back(std::make_unique<SectionHeadingRule>());
    AnyHeadingRule any(std::move(rules));
    const std::u16string blanks(5000, u' ');
    const std::u16string body(kRuleWindowUnits + 100, u'x');
    const std::u16string lines[] = {
        u"序章",
        u"  【序章】 开端",
        u"序",
        u"序 言",
        u"序幕",
        u"后记得",
        u"番外一",
        u"尾声",
        u"\u3000尾声：归来",
        u"完本感言",
        u"第一章",
        u"",
        u"   ",
        blanks + u"楔子",
        blanks + u"楔",
        u"序章" + body,
        u"序" + body,
        u"第" + body + u"章",
    };
    for (const std::u16string& line : lines)
    {
        SCOPED_TRACE(Printable(line.substr(0, 12)) + " of " + std::to_string(line.size()));
        for (HeadingRule* rule :
             {static_cast<HeadingRule*>(&sections), static_cast<HeadingRule*>(&any)})
        {
            const HeadingKind whole = rule->Classify(line);
            const std::unique_ptr<LineMatcher> matcher = rule->StreamingMatcher();
            ASSERT_NE(matcher, nullptr);
            for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}})
            {
                matcher->Reset();
                for (std::size_t at = 0; at < line.size(); at += piece)
                {
                    matcher->Feed(std::u16string_view(line).substr(at, piece));
                }
                EXPECT_EQ(matcher->Result(), whole) << piece;
            }
        }
    }
}

// The heading forms of a line beyond the window are read from its start, but for a bracket
// that the start does not close and for a start that ends in spaces.
TEST(FormHeadingRuleTest, LineBeyondTheWindowIsReadFromItsStart)
{
    FormHeadingRule rule;
    const std::u16string body(kRuleWindowUnits, u'x');
    const struct
    {
        std::u16string line;
        bool heading;
        std::int64_t undecided;
    } cases[] = {
        {u"第一章 " + body, true, 0},
        {u"他说" + body, false, 0},
        {u"【第一章 " + body + u"】", false, 1}, // the bracket closes beyond the start
        {u"第一章" + std::u16string(kRuleWindowUnits, u' ') + u"x", false, 1},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(Printable(one.line.substr(0, 8)));
        HeadingClassifier classifier(rule, Cp936Decoder(),
                                     std::numeric_limits<std::int32_t>::max());
        classifier.BeginLine(3);
        EXPECT_TRUE(classifier.FeedLine(one.line));
        EXPECT_EQ(classifier.FinishLine(), one.heading);
        EXPECT_EQ(classifier.IsHeading(one.line, 3), one.heading);
        EXPECT_EQ(classifier.undecided().beyondWindow, 2 * one.undecided);
    }
}

// A line longer than a block is decided alike in every encoding: in UTF-16 such a first line
// was left out of chapter 0 with --keep-front, and such a volume line was taken for a chapter.
TEST(LongLineTest, EveryEncodingKeepsTheFrontAndTheVolumeOfALongLine)
{
    const std::u16string longText(700'000, u'很'); // 1.4 MB in GBK and UTF-16: over a block
    const struct
    {
        const char* name;
        SourceEncoding encoding;
        std::string_view mark;
    } encodings[] = {{"gbk", SourceEncoding::Gbk, ""},
                     {"utf-16le", SourceEncoding::Utf16Le, "\xFF\xFE"},
                     {"utf-16be", SourceEncoding::Utf16Be, "\xFE\xFF"}};
    for (const auto& one : encodings)
    {
        SCOPED_TRACE(one.name);
        test::TempFolder folder;
        const auto write = [&](const char* name, const std::u16string& text)
        {
            std::string bytes(one.mark);
            ASSERT_TRUE(DecoderFor(one.encoding).Encode(text, bytes));
            WriteFileBytes(folder.path() / name, bytes);
        };
        write("f.txt", u"前言" + longText + u"\n第一章 开始\n正文\n");
        write("v.txt", u"第一卷 远行" + longText + u"\n第一章 开始\n正文\n");
        SplitOptions options;
        options.sourceEncoding = one.encoding;
        options.keepFront = true;
        FakeHost host;
        EXPECT_EQ(RunSplit({u"第  章", folder.U16("f.txt"), 15}, options, host).chaptersWritten, 2);
        const std::vector<std::string> front = test::ChapterFileNames(folder.path() / "f");
        ASSERT_EQ(front.size(), 2u);
        EXPECT_EQ(front[0].substr(0, 8), "0 前言");
        EXPECT_GT(fs::file_size(folder.path() / "f" / front[0]), std::uintmax_t{1} << 20);
        options.keepFront = false;
        options.volumeKeywords = u"第  卷";
        const SplitOutcome volumes =
            RunSplit({u"第  章", folder.U16("v.txt"), 1'000'000}, options, host);
        EXPECT_EQ(volumes.chaptersWritten, 1);
        // The volume's folder, with the chapter in it.
        std::vector<fs::path> entries;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path() / "v"))
        {
            entries.push_back(entry.path());
        }
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(fs::is_directory(entries[0]));
        EXPECT_EQ(entries[0].filename().string().substr(0, 18), "1 第一卷 远行");
        EXPECT_EQ(test::ChapterFileNames(entries[0]),
                  std::vector<std::string>{"1 第一章 开始 .txt"});
    }
}

} // namespace
} // namespace velloc
