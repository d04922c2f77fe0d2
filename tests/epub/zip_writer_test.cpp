// The book's own ZIP writer and its deflating threads, read back with libzip: pages whole and in
// parts of every kind of cut, Zip64 where the format needs it, and write failures.
#include "engine/io/file_error.h"
#include "engine/io/platform_file.h"
#include "engine/output/epub/page_deflater.h"
#include "engine/output/epub/zip_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace velloc::epub
{
namespace
{

namespace fs = std::filesystem;

struct ReadEntry
{
    std::string name;
    std::string data;
    std::uint16_t method = 0;
};

// Every entry as libzip reads it; a crc that does not match the data fails the read.
std::vector<ReadEntry> ReadArchive(const fs::path& path)
{
    std::vector<ReadEntry> entries;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip == nullptr)
    {
        ADD_FAILURE() << "libzip cannot open " << path << ": error " << error;
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
    {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        ReadEntry entry;
        entry.name = stat.name;
        entry.method = stat.comp_method;
        entry.data.resize(stat.size);
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        EXPECT_NE(file, nullptr) << entry.name;
        if (file != nullptr)
        {
            EXPECT_EQ(zip_fread(file, entry.data.data(), stat.size),
                      static_cast<zip_int64_t>(stat.size))
                << entry.name;
            char more;
            EXPECT_EQ(zip_fread(file, &more, 1), 0) << entry.name << ": " << zip_strerror(zip);
            zip_fclose(file);
        }
        entries.push_back(std::move(entry));
    }
    zip_close(zip);
    return entries;
}

// Text that deflate neither shrinks to nothing nor leaves as it is: Chinese characters in UTF-8
// from a small generator, with markup between them.
std::string PageText(std::size_t size)
{
    std::string text;
    std::uint32_t state = 12345;
    while (text.size() < size)
    {
        state = state * 1103515245u + 12345u;
        const char32_t c = 0x4E00 + (state >> 16) % 600;
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
        if ((state >> 8) % 40 == 0)
        {
            text += "</p>\n<p>";
        }
    }
    text.resize(size);
    return text;
}

class ZipWriterTest : public testing::Test
{
protected:
    fs::path Archive() const { return m_folder.path() / "book.zip"; }

    platform::FileHandle Create()
    {
        platform::FileHandle file = platform::kNoFile;
        EXPECT_FALSE(platform::CreateChapterFile(Path(), nullptr, file));
        return file;
    }
    std::u16string Path() const { return m_folder.U16("book.zip"); }

    test::TempFolder m_folder;
};

// Each page's text cut into the parts the sink hands over: none (whole), or parts of these
// sizes, the rest being the last part. A part that is empty, or one byte, must still join up.
struct Cut
{
    const char* what;
    std::size_t size;
    std::vector<std::size_t> parts;
    bool mayReach4GiB;
};

void PrintTo(const Cut& cut, std::ostream* os)
{
    *os << cut.what;
}

class PageCutTest : public ZipWriterTest, public testing::WithParamInterface<Cut>
{
};

TEST_P(PageCutTest, ReadsBackAsWritten)
{
    const Cut& cut = GetParam();
    const std::string text = PageText(cut.size);
    for (const std::size_t workers : {std::size_t{0}, std::size_t{2}})
    {
        SCOPED_TRACE(workers);
        platform::FileHandle file = Create();
        {
            ZipWriter zip(file, Path(), 0);
            zip.AddStored("mimetype", "application/epub+zip");
            PageDeflater deflater(zip, workers);
            // Three pages, so that the workers take them in any order and the order is kept.
            for (int page = 0; page < 3; ++page)
            {
                std::size_t at = 0;
                for (std::size_t i = 0; i <= cut.parts.size(); ++i)
                {
                    PageDeflater::Job* job = deflater.Take();
                    const bool last = i == cut.parts.size();
                    const std::size_t size = last ? text.size() - at : cut.parts[i];
                    job->text = text.substr(at, size);
                    at += size;
                    job->name = "p" + std::to_string(page);
                    job->mayReach4GiB = cut.mayReach4GiB;
                    job->part = cut.parts.empty() ? PageDeflater::Part::Whole
                                : i == 0          ? PageDeflater::Part::First
                                : last            ? PageDeflater::Part::Last
                                                  : PageDeflater::Part::Middle;
                    deflater.Submit(job);
                }
            }
            deflater.Finish();
            zip.Finish();
        }
        ASSERT_FALSE(platform::Close(file));
        const std::vector<ReadEntry> entries = ReadArchive(Archive());
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[0].name, "mimetype");
        EXPECT_EQ(entries[0].method, ZIP_CM_STORE);
        EXPECT_EQ(entries[0].data, "application/epub+zip");
        for (int page = 0; page < 3; ++page)
        {
            const ReadEntry& entry = entries[static_cast<std::size_t>(page) + 1];
            EXPECT_EQ(entry.name, "p" + std::to_string(page));
            EXPECT_EQ(entry.method, ZIP_CM_DEFLATE);
            EXPECT_TRUE(entry.data == text)
                << entry.name << ": " << entry.data.size() << " of " << text.size() << " bytes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, PageCutTest,
    testing::Values(Cut{"whole", 300000, {}, false}, Cut{"empty whole", 0, {}, false},
                    Cut{"two parts", 300000, {131072}, false},
                    Cut{"many parts", 600000, {131072, 1, 131072, 70000}, false},
                    Cut{"empty last part", 200000, {200000}, false},
                    Cut{"Zip64 sizes in the local header", 300000, {131072}, true}));

// Past 65,534 entries the end record cannot count them: the Zip64 end records do.
TEST_F(ZipWriterTest, ManyEntriesUseZip64EndRecords)
{
    platform::FileHandle file = Create();
    {
        ZipWriter zip(file, Path(), 0);
        for (int i = 0; i < 70000; ++i)
        {
            zip.AddStored("e" + std::to_string(i), std::to_string(i));
        }
        zip.Finish();
    }
    ASSERT_FALSE(platform::Close(file));
    const std::vector<ReadEntry> entries = ReadArchive(Archive());
    ASSERT_EQ(entries.size(), 70000u);
    EXPECT_EQ(entries[69999].name, "e69999");
    EXPECT_EQ(entries[69999].data, "69999");
}

// A full disk reaches the caller as the book's FileError, from the workers as from the writer.
TEST_F(ZipWriterTest, FullDiskIsTheBooksFileError)
{
    for (const std::size_t workers : {std::size_t{0}, std::size_t{2}})
    {
        SCOPED_TRACE(workers);
        platform::FileHandle file = platform::kNoFile;
        ASSERT_FALSE(platform::OpenForWriting(u"/dev/full", file));
        bool thrown = false;
        try
        {
            ZipWriter zip(file, u"/tmp/book.epub", 0);
            PageDeflater deflater(zip, workers);
            for (int page = 0; page < 100; ++page) // more than the writer's buffer
            {
                PageDeflater::Job* job = deflater.Take();
                job->name = "p";
                job->text = PageText(20000);
                deflater.Submit(job);
            }
            deflater.Finish();
            zip.Finish();
        }
        catch (const FileError& error)
        {
            thrown = true;
            EXPECT_EQ(error.cause(), FileErrorCause::DiskFull);
        }
        EXPECT_TRUE(thrown);
        (void)platform::Close(file);
    }
}

} // namespace
} // namespace velloc::epub
