// The byte loop against the decoding loop, with read blocks so small that every rule meets a
// block boundary: CR LF split, a 0x1A ending a block, a lead byte before the boundary, headings
// that start in one block and end in the next.
#include "engine/heading/heading_classifier.h"
#include "engine/heading/heading_pattern.h"
#include "engine/output/chapter_list_sink.h"
#include "engine/output/folder_split.h"
#include "engine/scan/line_loop.h"
#include "engine/scan/line_scan.h"
#include "engine/text/utf8.h"
#include "tests/reference/decoding_split.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <string_view>
#include <vector>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;

// Every file of the folder with its bytes.
std::map<std::string, std::string> FolderContents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        files[entry.path().filename().string()] = test::ReadFileBytes(entry.path());
    }
    return files;
}

std::string RandomNovel(std::mt19937& random)
{
    static const std::string kPieces[] = {"\xB5\xDA\xD2\xBB\xD5\xC2", // 第一章
                                          "\xB5\xDA",
                                          "\xD5\xC2", // 第, 章
                                          "\r\n",
                                          "\n",
                                          "\r",
                                          std::string(1, '\0'),
                                          "\x1A",
                                          "\xB5",
                                          "\xFF\x80",
                                          "ab",
                                          "\xA1\xA1",
                                          std::string(40, 'x')};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> length(0, 60);
    std::string novel;
    for (int i = length(random); i > 0; --i)
    {
        novel += kPieces[pick(random)];
    }
    return novel;
}

// A longer novel of whole lines, so that the 64-byte chunks of a block matter: prefaces without
// any heading key, headings at every offset of a chunk (their key astride two chunks too), keys
// in lines too long to be headings, and line ends with and without CR.
std::string RandomLongNovel(std::mt19937& random)
{
    static const std::string kBody[] = {"x",    "\xA1\xA1", "\xB5\xC4", "\xD5\xC2",
                                        "\xDA", "\xB5",     "\r",       std::string(1, '\0')};
    static const std::string kEnds[] = {"\r\n", "\n", "\r\n\r\n", "\n\r\n"};
    std::uniform_int_distribution<int> percent(0, 99);
    auto body = [&](int maxPieces)
    {
        std::string text;
        for (int i = std::uniform_int_distribution<int>(0, maxPieces)(random); i > 0; --i)
        {
            text +=
                kBody[std::uniform_int_distribution<std::size_t>(0, std::size(kBody) - 1)(random)];
        }
        return text;
    };
    std::string novel = body(400); // a preface, maybe long, that no key occurs in but by chance
    for (int line = std::uniform_int_distribution<int>(0, 300)(random); line > 0; --line)
    {
        const int kind = percent(random);
        if (kind < 15)
        {
            novel += body(6) + "\xB5\xDA" + body(4) + "\xD5\xC2" + body(6); // a heading
        }
        else if (kind < 20)
        {
            novel += body(80) + "\xB5\xDA\xD5\xC2" + body(80); // a key in a long line
        }
        else
        {
            novel += body(120);
        }
        novel += kEnds[std::uniform_int_distribution<std::size_t>(0, std::size(kEnds) - 1)(random)];
    }
    return novel + body(3);
}

LineLoopResult RunPath(const test::TempFolder& temp, const std::string& name, bool bytes,
                       std::size_t blockSize, std::int32_t limit, std::u16string_view keywords)
{
    const HeadingPattern pattern = ParseHeadingPattern(keywords);
    HeadingClassifier classifier(pattern, limit);
    ChapterTextReader reader;
    EXPECT_FALSE(reader.Open(temp.U16("novel.txt")));
    fs::create_directory(temp.path() / name);
    test::FakeHost host;
    return bytes ? SplitLinesByBytes(reader, classifier, temp.U16(name), host, blockSize)
                 : reference::SplitLinesByDecoding(reader, classifier, temp.U16(name));
}

// The 200 rounds are dealt to a few shards, each its own CTest entry, so that a parallel ctest
// runs them side by side; every shard draws the same random novels and runs only its own rounds.
constexpr int kBlockSizeShards = 4;
class ByteLoopAtEveryBlockSizeTest : public testing::TestWithParam<int>
{
};

TEST_P(ByteLoopAtEveryBlockSizeTest, MatchesDecodingLoop)
{
    static constexpr std::u16string_view kKeywords[] = {u"第 章", u"a b", u"章节", u"第 章"};
    std::mt19937 random(936);
    for (int round = 0; round < 200; ++round)
    {
        const std::string novel = RandomNovel(random);
        if (round % kBlockSizeShards != GetParam())
            continue;
        test::TempFolder temp;
        test::WriteFileBytes(temp.path() / "novel.txt", novel);
        const std::int32_t limit = round % 3 == 0 ? 5 : 15;
        // Pieces of two bytes (第 章, the default, run twice as often), of one byte (a b), and
        // none at all (the empty pattern: every short line is a heading).
        const std::u16string_view keywords =
            kKeywords[static_cast<std::size_t>(round) % std::size(kKeywords)];
        const LineLoopResult expected = RunPath(temp, "reference", false, 0, limit, keywords);
        const auto expectedFiles = FolderContents(temp.path() / "reference");
        for (const std::size_t blockSize : {1u, 2u, 3u, 7u, 64u, 4096u})
        {
            SCOPED_TRACE(testing::PrintToString(novel) + " block " + std::to_string(blockSize));
            const std::string name = "bytes" + std::to_string(blockSize);
            const LineLoopResult actual = RunPath(temp, name, true, blockSize, limit, keywords);
            EXPECT_EQ(actual.chapters.found, expected.chapters.found);
            EXPECT_EQ(actual.chapters.written, expected.chapters.written);
            EXPECT_EQ(actual.linesBeforeFirstHeading, expected.linesBeforeFirstHeading);
            ASSERT_EQ(FolderContents(temp.path() / name), expectedFiles);
        }
    }
}
INSTANTIATE_TEST_SUITE_P(LineLoopTest, ByteLoopAtEveryBlockSizeTest,
                         testing::Range(0, kBlockSizeShards));

TEST(LineLoopTest, ByteLoopMatchesDecodingLoopOnLongNovels)
{
    std::mt19937 random(2936);
    for (int round = 0; round < 60; ++round)
    {
        test::TempFolder temp;
        const std::string novel = RandomLongNovel(random);
        test::WriteFileBytes(temp.path() / "novel.txt", novel);
        const LineLoopResult expected = RunPath(temp, "reference", false, 0, 15, u"第 章");
        const auto expectedFiles = FolderContents(temp.path() / "reference");
        for (const std::size_t blockSize : {64u, 100u, 4096u, 1u << 20})
        {
            SCOPED_TRACE("round " + std::to_string(round) + " block " + std::to_string(blockSize));
            const std::string name = "bytes" + std::to_string(blockSize);
            const LineLoopResult actual = RunPath(temp, name, true, blockSize, 15, u"第 章");
            EXPECT_EQ(actual.chapters.found, expected.chapters.found);
            EXPECT_EQ(actual.linesBeforeFirstHeading, expected.linesBeforeFirstHeading);
            ASSERT_EQ(FolderContents(temp.path() / name), expectedFiles);
        }
    }
}

// The wide LF search against memchr at every size around the 64-byte chunks and at every
// density of LFs, from none to nothing else, with bytes that differ from LF by one bit.
TEST(LineLoopTest, LineFeedFinderFindsWhatMemchrFinds)
{
    std::mt19937 random(5);
    const unsigned char alphabet[] = {'\n', '\n' ^ 0x80, '\r', 0x0B, 'a', 0xB5};
    for (std::size_t size = 0; size <= 260; ++size)
    {
        for (int density = 0; density <= 4; ++density)
        {
            std::vector<unsigned char> bytes(size + 1, '\n'); // one LF past the end, never seen
            for (std::size_t i = 0; i < size; ++i)
            {
                const bool lf = std::uniform_int_distribution<int>(0, 3)(random) < density;
                bytes[i] = lf ? '\n' : alphabet[1 + random() % (sizeof alphabet - 1)];
            }
            std::vector<const unsigned char*> expected;
            for (const unsigned char* p = bytes.data();
                 const void* lf =
                     std::memchr(p, '\n', size - static_cast<std::size_t>(p - bytes.data()));)
            {
                expected.push_back(static_cast<const unsigned char*>(lf));
                p = expected.back() + 1;
            }
            std::vector<const unsigned char*> found;
            LineFeedFinder finder(bytes.data(), size);
            while (const unsigned char* lf = finder.Next())
            {
                found.push_back(lf);
            }
            ASSERT_EQ(found, expected) << "size " << size << " density " << density;
        }
    }
}

// The list of chapters is what a split writes: the same names in the same order, each file's
// size, and the heading's place in the novel, at every block size.
TEST(LineLoopTest, ChapterListMatchesTheFilesOfASplit)
{
    std::mt19937 random(950);
    for (int round = 0; round < 40; ++round)
    {
        const std::string novel = RandomLongNovel(random);
        const std::size_t blockSize = round % 3 == 0
                                          ? kDefaultBlockSize
                                          : std::size_t{16} + 7 * static_cast<std::size_t>(round);
        SCOPED_TRACE("round " + std::to_string(round));
        test::TempFolder temp;
        test::WriteFileBytes(temp.path() / "novel.txt", novel);
        const LineLoopResult split = RunPath(temp, "out", true, blockSize, 15, u"第 章");

        const HeadingPattern pattern = ParseHeadingPattern(u"第 章");
        HeadingClassifier classifier(pattern, 15);
        ChapterTextReader reader;
        ASSERT_FALSE(reader.Open(temp.U16("novel.txt")));
        ChapterListSink list;
        test::FakeHost host;
        const LineLoopResult listed = ScanChapters(reader, classifier, list, host, blockSize);
        EXPECT_EQ(listed.chapters.found, split.chapters.found);
        EXPECT_EQ(listed.linesBeforeFirstHeading, split.linesBeforeFirstHeading);

        const std::vector<std::string> names = test::ChapterFileNames(temp.path() / "out");
        const ChapterRows rows = list.TakeRows();
        ASSERT_EQ(rows.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            const ChapterRow chapter = rows[i];
            EXPECT_EQ(chapter.number, static_cast<std::int64_t>(i + 1));
            EXPECT_EQ(Utf16ToUtf8(chapter.file), names[i]);
            EXPECT_EQ(chapter.size, fs::file_size(temp.path() / "out" / names[i]));
            const std::string first = test::ReadFileBytes(temp.path() / "out" / names[i]);
            EXPECT_EQ(novel.compare(chapter.offset, 2, first, 0, 2), 0)
                << "offset " << chapter.offset;
            const auto linesBefore = std::count(
                novel.begin(), novel.begin() + static_cast<std::ptrdiff_t>(chapter.offset), '\n');
            EXPECT_EQ(chapter.line, linesBefore + 1);
        }
    }
}

} // namespace
} // namespace velloc
