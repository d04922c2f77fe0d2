// Whatever stands under a chapter's name in the output folder, a run writes a regular file of its
// own there and nothing else: no file outside the folder, no other name's contents, never the
// novel, and it never waits.
#include "engine/run/split_run.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gbk_text.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::FakeHost;
using test::kGbkBody1;
using test::kGbkChapter1;
using test::Printable;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

const std::string kNovel = kGbkChapter1 + "\nbody\n"; // 第一章　山村
const std::string kChapter1 = kGbkChapter1 + "\r\nbody\r\n";
constexpr const char* kChapterName = "1 第一章　山村 .txt";

struct Trap
{
    const char* what;
    // Puts something under `chapter` (in the folder `out`, beside `victim` outside it).
    std::function<void(const fs::path& chapter, const fs::path& victim)> lay;
};

TEST(ChapterFileSafetyTest, WhateverStandsUnderTheNameIsReplacedByAFileOfItsOwn)
{
    const Trap traps[] = {
        {"symbolic link to a file outside the folder",
         [](const fs::path& c, const fs::path& v)
         {
             fs::create_symlink(v, c);
         }},
        {
            "dangling symbolic link",
            [](const fs::path& c, const fs::path& v)
            { fs::create_symlink(v.string() + ".new", c); },
        },
        {"symbolic link to /dev/null",
         [](const fs::path& c, const fs::path&)
         {
             fs::create_symlink("/dev/null", c);
         }},
        {"hard link to a file outside the folder",
         [](const fs::path& c, const fs::path& v)
         {
             fs::create_hard_link(v, c);
         }},
        {"FIFO",
         [](const fs::path& c, const fs::path&)
         {
             ASSERT_EQ(::mkfifo(c.c_str(), 0644), 0);
         }},
        {"an old chapter file",
         [](const fs::path& c, const fs::path&)
         {
             WriteFileBytes(c, std::string(10000, 'o'));
         }},
    };
    for (const Trap& trap : traps)
    {
        SCOPED_TRACE(trap.what);
        TempFolder folder;
        WriteFileBytes(folder.path() / "n.txt", kNovel);
        const fs::path victim = folder.path() / "victim";
        WriteFileBytes(victim, "PRECIOUS");
        fs::create_directory(folder.path() / "n");
        const fs::path chapter = folder.path() / "n" / kChapterName;
        trap.lay(chapter, victim);
        FakeHost host;
        const SplitOutcome outcome = RunSplit({u"第  章", folder.U16("n.txt"), 15}, host);
        EXPECT_EQ(outcome.status, SplitStatus::Completed);
        EXPECT_EQ(ReadFileBytes(victim), "PRECIOUS");
        EXPECT_FALSE(fs::exists(victim.string() + ".new"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(chapter)));
        EXPECT_EQ(ReadFileBytes(chapter), kChapter1);
        EXPECT_EQ(fs::hard_link_count(chapter), 1u);
        EXPECT_EQ(ReadFileBytes(folder.path() / "n.txt"), kNovel);
    }
}

// The output folder of "1 第一章　山村 .txt" is "1 第一章　山村 "; linked to the novel's own
// folder, chapter 1's file once was the novel, truncated while it was being read.
TEST(ChapterFileSafetyTest, TheNovelItselfIsNeverAChapterFile)
{
    TempFolder folder;
    std::string novel;
    for (int i = 0; i < 3000; ++i) // larger than one read block
    {
        novel += kGbkChapter1 + "\n" + kGbkBody1 + std::string(400, 'x') + "\n";
    }
    WriteFileBytes(folder.path() / kChapterName, novel);
    fs::create_directory_symlink(".", folder.path() / "1 第一章　山村 ");
    FakeHost host;
    const SplitOutcome outcome = RunSplit({u"第  章", folder.U16(kChapterName), 15}, host);
    EXPECT_EQ(ReadFileBytes(folder.path() / kChapterName), novel) << "the novel was written to";
    EXPECT_EQ(outcome.status, SplitStatus::CompletedWithLoss);
    EXPECT_EQ(outcome.chaptersFound, 3000);
    EXPECT_EQ(outcome.chaptersWritten, 2999);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find(u"这是正在分割的txt文件本身。"), std::u16string::npos)
        << Printable(host.messages[0].text);
}

} // namespace
} // namespace velloc
