// The reader's and the writer's byte-level rules.
#include "engine/io/file_error.h"
#include "engine/io/novel_reader.h"
#include "engine/output/chapter_writer.h"
#include "engine/text/utf8.h"
#include "tests/reference/text_lines.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace velloc
{
namespace
{

using test::Printable;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// All the lines the reader delivers, decoded, joined by ";" for comparison.
std::u16string ReadAll(ChapterTextReader& reader)
{
    std::u16string joined;
    std::u16string line;
    while (reference::ReadDecodedLine(reader, line))
    {
        joined += line;
        joined += u';';
    }
    return joined;
}

struct ReadCase
{
    std::string bytes;
    std::u16string lines; // each followed by ';'
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.bytes);
}

class ReadingTableTest : public testing::TestWithParam<ReadCase>
{
};

// Rows of the classic text-mode reading, with NUL, 0x1A and undecodable bytes kept as they are.
INSTANTIATE_TEST_SUITE_P(
    ChapterTextReaderTest, ReadingTableTest,
    testing::Values(ReadCase{"", u""}, ReadCase{"ab\r\ncd\r\n", u"ab;cd;"},
                    ReadCase{"ab\ncd", u"ab;cd;"}, ReadCase{"ab\rcd\r\n", u"ab\rcd;"},
                    ReadCase{"ab\r\r\n", u"ab\r;"}, ReadCase{"ab\r", u"ab\r;"},
                    ReadCase{"\r\n\r\n", u";;"},
                    ReadCase{"ab\x1A"
                             "cd\r\n",
                             u"ab\x1A"
                             u"cd;"},
                    ReadCase{"ab\x1A", u"ab;"}, ReadCase{"ab\r\n\x1A", u"ab;"},
                    ReadCase{"\x1A", u""}, ReadCase{"\x1A\x1A", u"\x1A;"},
                    ReadCase{"\xB5\xDA\xD2\xBB\xD5\xC2\r\n", u"第一章;"}, // 第一章
                    ReadCase{std::string(128, 'a') + "\nb", std::u16string(128, u'a') + u";b;"},
                    ReadCase{std::string("ab\0cd\r\nef", 9), std::u16string(u"ab\0cd;ef;", 9)},
                    ReadCase{std::string("\0ab\r\ncd", 7), std::u16string(u"\0ab;cd;", 7)},
                    ReadCase{std::string("a\xB5\0b\r\n", 6), std::u16string(u"a\xDCB5\0b;", 5)},
                    ReadCase{std::string("\xB5\0b\r\n", 5), std::u16string(u"\xDCB5\0b;", 4)},
                    ReadCase{"ab\xB5", u"ab\xDCB5;"}, ReadCase{"\xB5\na\r\n", u"\xDCB5;a;"},
                    ReadCase{"ab\xB5\x1A", u"ab\xDCB5;"},
                    // No byte order mark is recognised: EF BB is one character, BF pairs with "a".
                    ReadCase{"\xEF\xBB\xBF"
                             "a",
                             u"\u9518\u7E1C;"}));

TEST_P(ReadingTableTest, DeliversTheLines)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", GetParam().bytes);
    for (const std::size_t bufferSize : {std::size_t{16}, ChapterTextReader::kDefaultBufferSize})
    {
        ChapterTextReader reader(bufferSize);
        ASSERT_FALSE(reader.Open(folder.U16("n.txt")));
        EXPECT_EQ(Printable(ReadAll(reader)), Printable(GetParam().lines)) << bufferSize;
    }
}

// A CR LF pair split across two fillings of the buffer is still one line end.
TEST(ChapterTextReaderTest, CrLfAcrossBufferFillsIsOneLineEnd)
{
    TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 40; ++i)
    {
        bytes += std::string(static_cast<std::size_t>(i % 7), 'x') + "\r\n";
    }
    WriteFileBytes(folder.path() / "n.txt", bytes);
    for (std::size_t size = 16; size < 24; ++size)
    {
        ChapterTextReader reader(size);
        ASSERT_FALSE(reader.Open(folder.U16("n.txt")));
        std::u16string line;
        for (int i = 0; i < 40; ++i)
        {
            ASSERT_TRUE(reference::ReadDecodedLine(reader, line));
            EXPECT_EQ(line, std::u16string(static_cast<std::size_t>(i % 7), u'x'));
        }
        EXPECT_FALSE(reference::ReadDecodedLine(reader, line));
    }
}

TEST(ChapterTextReaderTest, OpenFailsWithTheSystemsReason)
{
    TempFolder folder;
    ChapterTextReader reader;
    EXPECT_EQ(reader.Open(folder.U16("missing.txt")), std::errc::no_such_file_or_directory);
    EXPECT_EQ(reader.Open(folder.U16("")), std::errc::is_a_directory);
    EXPECT_FALSE(reader.IsOpen());
}

// The length rule: a path, or its full form, of 260 units or more does not open.
TEST(ChapterTextIoTest, PathsOf260UnitsDoNotOpen)
{
    TempFolder folder;
    const std::u16string base = folder.U16("");
    const auto nameOfLength = [&](std::size_t total)
    {
        return base + std::u16string(total - base.size() - 4, u'a') + u".txt";
    };
    const std::u16string ok = nameOfLength(259);
    const std::u16string tooLong = nameOfLength(260);
    ASSERT_EQ(ok.size(), 259u);
    ChapterTextWriter writer;
    ASSERT_FALSE(writer.Open(ok));
    writer.Close();
    EXPECT_EQ(writer.Open(tooLong), std::errc::filename_too_long);
    ChapterTextReader reader;
    EXPECT_FALSE(reader.Open(ok));
    EXPECT_EQ(reader.Open(tooLong), std::errc::filename_too_long);

    // The full form counts too: a short relative name in a deep current folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    EXPECT_EQ(writer.Open(ok.substr(base.size()) + u"x"), std::errc::filename_too_long);
    std::filesystem::current_path(previous);
}

TEST(ChapterTextWriterTest, WritingTable)
{
    const struct
    {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"第一章\n", "\xB5\xDA\xD2\xBB\xD5\xC2\r\n"}, // 第一章
        {u"\n", "\r\n"},
        {u"ab\r\n", "ab\r\r\n"},
        {std::u16string(u"a\0b\n", 4), std::string("a\0b\r\n", 5)},
        {u"\xDCB5\xDCFE\n", "\xB5\xFE\r\n"}, // escaped bytes go back as they came
        {u"\u20AC\uF8F5", "\x80\xFF"},
    };
    TempFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Printable(c.text));
        ChapterTextWriter writer;
        ASSERT_FALSE(writer.Open(folder.U16("c.txt")));
        reference::WriteEncodedText(writer, c.text);
        writer.Close();
        EXPECT_EQ(ReadFileBytes(folder.path() / "c.txt"), c.bytes);
    }
}

// A character the code page lacks stops the write there; what came before is kept. It is no
// full disk, so the generic text names it.
TEST(ChapterTextWriterTest, UnencodableUnitStopsTheWriteWithGenericError)
{
    TempFolder folder;
    ChapterTextWriter writer;
    ASSERT_FALSE(writer.Open(folder.U16("c.txt")));
    try
    {
        reference::WriteEncodedText(writer, u"a\xD840\xDC00"
                                            u"b\n");
        FAIL() << "no error";
    }
    catch (const FileError& error)
    {
        EXPECT_EQ(error.cause(), FileErrorCause::Generic);
        EXPECT_EQ(error.fullPath(), folder.U16("c.txt"));
        EXPECT_EQ(error.Message(), u"访问 " + folder.U16("c.txt") + u" 时发生了未知错误。");
    }
    writer.Close();
    EXPECT_EQ(ReadFileBytes(folder.path() / "c.txt"), "a");
}

TEST(ChapterTextWriterTest, ExistingFileIsEmptiedAndCloseTwiceIsHarmless)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "c.txt", "old old old");
    ChapterTextWriter writer;
    ASSERT_FALSE(writer.Open(folder.U16("c.txt")));
    reference::WriteEncodedText(writer, u"x\n");
    writer.Close();
    writer.Close();
    EXPECT_EQ(ReadFileBytes(folder.path() / "c.txt"), "x\r\n");
}

// A full disk is reported with the disk-full text and the file's full path, at the latest when
// the buffer is written at close.
TEST(ChapterTextWriterTest, FullDiskRaisesDiskFullAtClose)
{
    if (!std::filesystem::exists("/dev/full"))
    {
        GTEST_SKIP() << "no /dev/full";
    }
    ChapterTextWriter writer;
    ASSERT_FALSE(writer.Open(u"/dev/full"));
    reference::WriteEncodedText(writer, u"第一章\n");
    try
    {
        writer.Close();
        FAIL() << "no error";
    }
    catch (const FileError& error)
    {
        EXPECT_EQ(error.cause(), FileErrorCause::DiskFull);
        EXPECT_EQ(error.Message(), u"访问 /dev/full 时磁盘已满。");
    }
    EXPECT_FALSE(writer.IsOpen());
}

TEST(ChapterTextIoTest, RelativePathIsNamedByItsFullForm)
{
    TempFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    std::filesystem::create_directory(folder.path() / "sub");
    ChapterTextWriter writer;
    ASSERT_FALSE(writer.Open(u"sub/../c.txt"));
    EXPECT_EQ(writer.fullPath(), folder.U16("c.txt"));
    writer.Close();
    std::filesystem::current_path(previous);
}

} // namespace
} // namespace velloc
