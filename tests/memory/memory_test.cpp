// A run's heap stays bounded whatever the novel's size, line lengths or number of chapters (but
// for the 16 bytes a chapter that the suspects' count keeps): the guard that keeps memory from
// silently growing with the input. Counts the bytes allocated
// through operator new (the engine allocates nothing else, its read blocks included) and
// compares the peak with the bound.
#include "cli/list_output.h"
#include "engine/heading/expression_rule.h"
#include "engine/run/chapter_listing.h"
#include "engine/run/split_run.h"
#include "engine/text/utf8.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>

namespace
{

std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_allocations{0};

// Each block carries its size in front, so delete knows how much goes; an aligned block keeps
// a whole alignment unit in front for it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void Count(std::size_t size)
{
    g_allocations.fetch_add(1);
    const std::size_t now = g_current.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now))
    {
    }
}

void* Allocate(std::size_t size, std::size_t alignment = kHeader)
{
    const std::size_t front = std::max(alignment, kHeader);
    void* raw =
        alignment > kHeader
            ? std::aligned_alloc(alignment, (size + front + alignment - 1) / alignment * alignment)
            : std::malloc(size + front);
    if (raw == nullptr)
    {
        throw std::bad_alloc();
    }
    char* p = static_cast<char*>(raw) + front;
    reinterpret_cast<std::size_t*>(p)[-1] = size;
    reinterpret_cast<std::size_t*>(p)[-2] = front;
    Count(size);
    return p;
}

void Free(void* p) noexcept
{
    if (p == nullptr)
    {
        return;
    }
    const std::size_t size = static_cast<std::size_t*>(p)[-1];
    const std::size_t front = static_cast<std::size_t*>(p)[-2];
    g_current.fetch_sub(size);
    std::free(static_cast<char*>(p) - front);
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    Free(p);
}
void operator delete[](void* p) noexcept
{
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}
// The nothrow forms too: the standard library takes its temporary buffers (stable_sort) with
// them, and under the sanitizers they would otherwise come from the sanitizer's own allocator
// and be freed by this file's delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size, static_cast<std::size_t>(alignment));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& tag) noexcept
{
    return operator new(size, alignment, tag);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    Free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    Free(p);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p, std::align_val_t) noexcept
{
    Free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    Free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    Free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    Free(p);
}

namespace velloc
{
namespace
{

namespace fs = std::filesystem;

constexpr std::size_t kBound = std::size_t{16} << 20;

// A novel of `size` bytes: `head`, then (sparse, so it costs no disk) NUL bytes without LF.
void MakeSparseNovel(const fs::path& path, const std::string& head, std::uintmax_t size)
{
    test::WriteFileBytes(path, head);
    fs::resize_file(path, size);
}

// A GBK novel of `chapters` heading lines 第<n>章, each followed by `body` (CR LF included).
void WriteTinyChapters(const fs::path& path, int chapters, const char* body)
{
    std::ofstream novel(path, std::ios::binary);
    for (int n = 1; n <= chapters; ++n)
    {
        novel << "\xB5\xDA" << n << "\xD5\xC2\r\n" << body; // 第<n>章
    }
}

std::size_t PeakOfRun(const SplitSettings& settings, const SplitOptions& options = {})
{
    test::FakeHost host;
    g_peak = g_current.load();
    const std::size_t before = g_current.load();
    const SplitOutcome outcome = RunSplit(settings, options, host);
    EXPECT_NE(outcome.status, SplitStatus::Refused);
    return g_peak.load() - before;
}

// One line of 1 GiB that is no heading: streamed through, never held.
TEST(MemoryTest, GigabyteLineWithoutLineFeedStaysBounded)
{
    test::TempFolder folder;
    MakeSparseNovel(folder.path() / "n.txt", "x", std::uintmax_t{1} << 30);
    const std::size_t peak = PeakOfRun({u"第  章", folder.U16("n.txt"), 15});
    EXPECT_LT(peak, kBound) << peak;
}

// 200 MB of UTF-16 without a line feed, read as UTF-16 (its bytes checked on the way) and with
// auto, whose detector reads the novel once more: both bounded.
TEST(MemoryTest, Utf16NovelWithoutLineFeedStaysBounded)
{
    test::TempFolder folder;
    MakeSparseNovel(folder.path() / "n.txt", std::string("\xFF\xFEx\0", 4), 200'000'000);
    for (const SourceEncoding encoding : {SourceEncoding::Utf16Le, SourceEncoding::Auto})
    {
        SplitOptions options;
        options.sourceEncoding = encoding;
        const std::size_t peak = PeakOfRun({u"第  章", folder.U16("n.txt"), 15}, options);
        EXPECT_LT(peak, kBound) << peak;
    }
}

// A 64 MiB chapter of one line converted to UTF-8: the converter's blocks, not the chapter,
// set the peak.
TEST(MemoryTest, ConvertedChapterIsWrittenInBoundedMemory)
{
    test::TempFolder folder;
    MakeSparseNovel(folder.path() / "n.txt", "\xB5\xDA\xD2\xBB\xD5\xC2\n",
                    std::uintmax_t{64} << 20);
    SplitOptions options;
    options.targetEncoding = TargetEncoding::Utf8;
    const std::size_t peak = PeakOfRun({u"第  章", folder.U16("n.txt"), 15}, options);
    EXPECT_LT(peak, kBound) << peak;
    EXPECT_GT(fs::file_size(folder.path() / "n" / "1 第一章 .txt"), std::uintmax_t{60} << 20);
}

// A huge limit makes every long line a heading candidate that must be tested in full, and a
// megabyte of keyword text makes the pattern large: still bounded, apart from the pattern.
TEST(MemoryTest, CandidateLineAndLargeKeywordTextStayBounded)
{
    test::TempFolder folder;
    MakeSparseNovel(folder.path() / "n.txt", "\xB5\xDA\xD2\xBB\xD5\xC2", std::uintmax_t{96} << 20);
    std::u16string keywords;
    for (int i = 0; i < 1 << 17; ++i)
    {
        keywords += u"第 章一 ";
    }
    const std::size_t peak =
        PeakOfRun({keywords, folder.U16("n.txt"), std::numeric_limits<std::int32_t>::max()});
    EXPECT_LT(peak, kBound + keywords.size() * 8) << peak;
}

// The same candidate line under the rules without a keyword matcher of their own (the section
// words beside the keywords, an expression, both), split and listed: the line was decoded whole
// for them, 2 bytes a unit (over 190 MiB here).
TEST(MemoryTest, CandidateLineUnderEveryRuleStaysBounded)
{
    test::TempFolder folder;
    MakeSparseNovel(folder.path() / "n.txt", "\xB5\xDA\xD2\xBB\xD5\xC2 ", std::uintmax_t{96} << 20);
    struct Case
    {
        const char* name;
        bool sections;
        std::u16string expression;
    };
    std::vector<Case> cases = {{"sections", true, u""}};
    if (HaveExpressionRules())
    {
        cases.push_back({"rule", false, u"^第.章"});
        cases.push_back({"rule and sections", true, u"^第.章$"});
    }
    const SplitSettings settings{u"第  章", folder.U16("n.txt"),
                                 std::numeric_limits<std::int32_t>::max()};
    for (const Case& one : cases)
    {
        SCOPED_TRACE(one.name);
        SplitOptions options;
        options.sections = one.sections;
        options.headingExpression = one.expression;
        EXPECT_LT(PeakOfRun(settings, options), kBound);
        test::FakeHost host;
        g_peak = g_current.load();
        const std::size_t before = g_current.load();
        const ChapterListing listing = ListChapters(settings, options, host);
        EXPECT_LT(g_peak.load() - before, kBound);
        // 第一章 is a heading of the keywords and of the first expression, and the second
        // expression's $ fails at the space after it, seen within the line's first units.
        const bool heading = one.expression != u"^第.章$";
        EXPECT_EQ(listing.status, heading ? SplitStatus::Completed : SplitStatus::NoChapter);
        EXPECT_EQ(listing.rows.size(), heading ? 1u : 0u);
    }
}

// A 96 MiB chapter of short lines copied to its file: the pool of blocks, not the chapter,
// sets the peak.
TEST(MemoryTest, LargeChapterIsWrittenInBoundedMemory)
{
    test::TempFolder folder;
    {
        std::ofstream novel(folder.path() / "n.txt", std::ios::binary);
        novel << "\xB5\xDA\xD2\xBB\xD5\xC2\r\n"; // 第一章
        const std::string line(70, 'a');
        for (int i = 0; i < (96 << 20) / 72; ++i)
        {
            novel << line << "\r\n";
        }
    }
    const std::size_t peak = PeakOfRun({u"第  章", folder.U16("n.txt"), 15});
    EXPECT_LT(peak, kBound) << peak;
    EXPECT_GT(fs::file_size(folder.path() / "n" / "1 第一章 .txt"), std::uintmax_t{90} << 20);
}

// A novel of nothing but heading lines: tens of thousands of chapters in one block. The work
// queued for the chapter writers, not only the blocks, must stay bounded.
TEST(MemoryTest, ManyChaptersInOneBlockStayBounded)
{
    test::TempFolder folder;
    constexpr int kChapters = 80000;
    WriteTinyChapters(folder.path() / "n.txt", kChapters, "");
    test::FakeHost host;
    g_peak = g_current.load();
    const std::size_t before = g_current.load();
    const SplitOutcome outcome = RunSplit({u"第  章", folder.U16("n.txt"), 15}, host);
    const std::size_t peak = g_peak.load() - before;
    EXPECT_EQ(outcome.status, SplitStatus::Completed);
    EXPECT_EQ(outcome.chaptersFound, kChapters);
    EXPECT_LT(peak, kBound) << peak;
}

// The chapter list of many tiny chapters: the scan's chapters go as the rows are made (the two
// were held whole at once), and printing it in any format costs no memory a chapter (the whole
// output was one string: 320 bytes a chapter reserved for JSON).
TEST(MemoryTest, ListOfManyChaptersCostsItsRowsOnly)
{
    test::TempFolder folder;
    constexpr int kChapters = 100000;
    WriteTinyChapters(folder.path() / "n.txt", kChapters, "x\r\n");
    test::FakeHost host;
    g_peak = g_current.load();
    std::size_t before = g_current.load();
    const ChapterListing listing = ListChapters({u"第  章", folder.U16("n.txt"), 15}, {}, host);
    const std::size_t listed = g_peak.load() - before;
    ASSERT_EQ(listing.rows.size(), std::size_t{kChapters});
    // The rows themselves: 72 bytes a row and its file name's text (about 40 bytes here; the
    // title is part of it). A row of strings of its own took 260. At the peak the suspects'
    // judgement (16 bytes a chapter) is held as well.
    const std::size_t rows = g_current.load() - before;
    EXPECT_LT(rows, std::size_t{kChapters} * 130) << rows / kChapters << " bytes a row";
    EXPECT_LT(listed, rows + rows / 2 + (std::size_t{4} << 20))
        << listed << " for rows of " << rows;
    for (const cli::ListFormat format :
         {cli::ListFormat::Text, cli::ListFormat::Tsv, cli::ListFormat::Json})
    {
        std::size_t bytes = 0;
        g_peak = g_current.load();
        before = g_current.load();
        cli::WriteListing(listing, format,
                          [&bytes](std::string_view piece) { bytes += piece.size(); });
        const std::size_t printing = g_peak.load() - before;
        EXPECT_GT(bytes, std::size_t{kChapters} * 20);
        EXPECT_LT(printing, std::size_t{1} << 20) << printing;
    }
}

// Every other chapter's path is 260 units or more, so its file cannot be created. A worker whose
// opens all failed once never moved on, and the other worker kept the name of every file it
// created from then on: about 100 bytes a chapter.
TEST(MemoryTest, ManyLostChaptersStayBounded)
{
    test::TempFolder folder;
    // The output folder's path has 230 units: "N 第N章 .txt" (at most 20) fits beside it, a name
    // of a 30-unit title (at least 37) does not.
    fs::path base = folder.path();
    while (base.string().size() < 228)
    {
        base /= std::string(std::min<std::size_t>(40, 227 - base.string().size()), 'd');
    }
    ASSERT_EQ(base.string().size(), 228u);
    fs::create_directories(base);
    constexpr int kChapters = 160000;
    {
        std::ofstream novel(base / "n.txt", std::ios::binary);
        for (int i = 1; i <= kChapters; ++i)
        {
            novel << "\xB5\xDA" << i << "\xD5\xC2" << (i % 2 == 0 ? std::string(40, 'x') : "")
                  << "\r\n"; // 第<i>章
        }
    }
    test::FakeHost host;
    g_peak = g_current.load();
    const std::size_t before = g_current.load();
    const SplitOutcome outcome =
        RunSplit({u"第  章", Utf8ToUtf16((base / "n.txt").string()), 30}, host);
    const std::size_t peak = g_peak.load() - before;
    EXPECT_EQ(outcome.status, SplitStatus::CompletedWithLoss);
    EXPECT_EQ(outcome.chaptersWritten, kChapters / 2);
    EXPECT_LT(peak, kBound) << peak;
}

// Once the first chapters are written, a chapter costs no allocation, also where its name is
// too long for a string's own buffer: a worker used to allocate each such name afresh, so the
// count grew with the number of chapters.
TEST(MemoryTest, ChaptersWithLongNamesCostNoAllocation)
{
    test::TempFolder folder;
    const auto allocationsOfRun = [&](int chapters)
    {
        const std::string name = "n" + std::to_string(chapters) + ".txt";
        const fs::path path = folder.path() / name;
        {
            std::ofstream novel(path, std::ios::binary);
            for (int i = 1; i <= chapters; ++i)
            {
                // 第<i>章 and twelve more characters: a name of over 20 units
                novel << "\xB5\xDA" << i << "\xD5\xC2\xA1\xA1"
                      << "\xC7\xE0\xD4\xC6\xC7\xE0\xD4\xC6\xC7\xE0\xD4\xC6"
                         "\xC7\xE0\xD4\xC6\xC7\xE0\xD4\xC6\xC7\xE0\xD4\xC6\r\nbody\r\n";
            }
        }
        test::FakeHost host;
        const std::size_t before = g_allocations.load();
        const SplitOutcome outcome = RunSplit({u"第  章", folder.U16(name), 15}, host);
        EXPECT_EQ(outcome.status, SplitStatus::Completed);
        EXPECT_EQ(outcome.chaptersWritten, chapters);
        return g_allocations.load() - before;
    };
    const std::size_t few = allocationsOfRun(1000);
    const std::size_t many = allocationsOfRun(11000);
    // Ten thousand more chapters: the batches handed to the writers may grow a few more times
    // (how many are in flight depends on the threads' timing), but nothing grows by the chapter.
    // The queue of recent names that allocated afresh for each of its new entries gave 1,848.
    EXPECT_LT(many - std::min(many, few), 500u) << few << " then " << many;
}

#ifdef VELLOC_HAVE_EPUB
// The book of 20,000 chapters in volumes, and of a chapter that is one line of 256 MiB: the
// pages go into the book as they come, what is kept of each is small, and a long line and a
// long page go in parts. (libdeflate's and zlib's own memory comes from malloc, which this
// count does not see.)
TEST(MemoryTest, BookStaysBounded)
{
    test::TempFolder folder;
    {
        std::ofstream novel(folder.path() / "n.txt", std::ios::binary);
        for (int i = 1; i <= 20000; ++i)
        {
            if (i % 100 == 1)
            {
                novel << "\xB5\xDA" << i << "\xBE\xED\r\n"; // 第<i>卷
            }
            novel << "\xB5\xDA" << i << "\xD5\xC2\r\n" << std::string(200, 'a') << "\r\n";
        }
    }
    SplitOptions options;
    options.epubOnly = true;
    options.volumeKeywords = u"第  卷";
    test::FakeHost host;
    g_peak = g_current.load();
    std::size_t before = g_current.load();
    SplitOutcome outcome = RunSplit({u"第  章", folder.U16("n.txt"), 15}, options, host);
    std::size_t peak = g_peak.load() - before;
    EXPECT_EQ(outcome.status, SplitStatus::Completed);
    EXPECT_FALSE(outcome.bookPath.empty());
    EXPECT_LT(peak, kBound) << peak;

    MakeSparseNovel(folder.path() / "long.txt", "\xB5\xDA\xD2\xBB\xD5\xC2\n", // 第一章
                    std::uintmax_t{256} << 20);
    g_peak = g_current.load();
    before = g_current.load();
    outcome = RunSplit({u"第  章", folder.U16("long.txt"), 15}, options, host);
    peak = g_peak.load() - before;
    EXPECT_EQ(outcome.status, SplitStatus::Completed);
    EXPECT_LT(peak, kBound) << peak;
}

// What the book keeps a page until its contents are written at the end: its kind, its title and
// its entry in the archive, about 40 bytes for a tiny chapter (it was about 100); with the
// suspects' 16 a chapter the peak grows by about 55 bytes a chapter.
TEST(MemoryTest, BookCostsLittleAChapter)
{
    test::TempFolder folder;
    SplitOptions options;
    options.epubOnly = true;
    test::FakeHost host;
    std::size_t peaks[2] = {};
    constexpr int kChapters[2] = {50000, 100000};
    for (int i = 0; i < 2; ++i)
    {
        const std::string name = "n" + std::to_string(i) + ".txt";
        WriteTinyChapters(folder.path() / name, kChapters[i], "x\r\n");
        g_peak = g_current.load();
        const std::size_t before = g_current.load();
        const SplitOutcome outcome = RunSplit({u"第  章", folder.U16(name), 15}, options, host);
        peaks[i] = g_peak.load() - before;
        EXPECT_EQ(outcome.status, SplitStatus::Completed);
    }
    const std::size_t perChapter =
        (peaks[1] - std::min(peaks[1], peaks[0])) / (kChapters[1] - kChapters[0]);
    EXPECT_LT(perChapter, 64u) << peaks[0] << " then " << peaks[1];
}
#endif

} // namespace
} // namespace velloc
