// --output-encoding: every chapter converted, chapter for chapter the text of the same-encoding
// split; what the target cannot hold written as its replacement, counted and placed; the marks
// of the converted files.
#include "engine/run/source_encoding.h"
#include "engine/run/split_run.h"
#include "engine/text/decoder.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::Printable;

struct Split
{
    SplitOutcome outcome;
    std::u16string message;
    std::map<std::string, std::string> files;
};

Split RunOn(const std::string& bytes, SourceEncoding from, TargetEncoding to)
{
    test::TempFolder folder;
    test::WriteFileBytes(folder.path() / "n.txt", bytes);
    SplitOptions options;
    options.sourceEncoding = from;
    options.targetEncoding = to;
    test::FakeHost host;
    Split split;
    split.outcome = RunSplit({u"第  章", folder.U16("n.txt"), 15}, options, host);
    split.message = host.messages.empty() ? u"" : host.messages.back().text;
    if (fs::exists(folder.path() / "n"))
    {
        for (const auto& entry : fs::directory_iterator(folder.path() / "n"))
        {
            split.files[entry.path().filename().string()] = test::ReadFileBytes(entry.path());
        }
    }
    return split;
}

std::string Encoded(SourceEncoding encoding, std::u16string_view text)
{
    std::string bytes;
    EXPECT_TRUE(DecoderFor(encoding).Encode(text, bytes));
    return bytes;
}

std::u16string Decoded(SourceEncoding encoding, const std::string& bytes)
{
    std::u16string units(bytes.size(), u'\0');
    units.resize(DecoderFor(encoding).Decode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             bytes.size(), units.data()));
    return units;
}

constexpr TargetEncoding kTargets[] = {TargetEncoding::Gbk,     TargetEncoding::Gb18030,
                                       TargetEncoding::Utf8,    TargetEncoding::Utf16Le,
                                       TargetEncoding::Utf16Be, TargetEncoding::Big5};

// A GBK novel converted into each target holds, chapter for chapter, the text of the GBK split
// (UTF-16 files after their mark); converted back it is the GBK split byte for byte. One
// chapter is long enough to pass through many of the converter's blocks.
TEST(ConversionTest, EveryTargetHoldsTheTextOfTheSplitAndConvertsBack)
{
    std::u16string text = u"前言\n第一章 山村\n二愣子睁大着双眼。\r\n第二章 出门\n";
    for (int i = 0; i < 60000; ++i)
    {
        text += u"他走到门口，看见远处的山。line\n"; // 3 MB of GBK in one chapter
    }
    text += u"第三章 归来\n末行";
    const std::string gbk = Encoded(SourceEncoding::Gbk, text);
    const Split same = RunOn(gbk, SourceEncoding::Gbk, TargetEncoding::Same);
    ASSERT_EQ(same.files.size(), 3u);
    for (const TargetEncoding target : kTargets)
    {
        const SourceEncoding as = AsSourceEncoding(target);
        SCOPED_TRACE(OptionName(as));
        if (target == TargetEncoding::Big5)
        {
            continue; // simplified text: see the losses below
        }
        const Split converted = RunOn(gbk, SourceEncoding::Gbk, target);
        EXPECT_EQ(converted.outcome.status, SplitStatus::Completed) << Printable(converted.message);
        ASSERT_EQ(converted.files.size(), 3u);
        const std::string mark(ByteOrderMark(as));
        const bool marked = as == SourceEncoding::Utf16Le || as == SourceEncoding::Utf16Be;
        for (const auto& [name, bytes] : converted.files)
        {
            ASSERT_TRUE(same.files.count(name)) << name;
            EXPECT_EQ(bytes.substr(0, marked ? mark.size() : 0), marked ? mark : "");
            const std::string body = bytes.substr(marked ? mark.size() : 0);
            EXPECT_TRUE(Decoded(as, body) == Decoded(SourceEncoding::Gbk, same.files.at(name)))
                << name;

            // And back again.
            test::TempFolder back;
            test::WriteFileBytes(back.path() / "c.txt", bytes);
            SplitOptions options;
            options.sourceEncoding = as;
            options.targetEncoding = TargetEncoding::Gbk;
            test::FakeHost host;
            RunSplit({u"第  章", back.U16("c.txt"), 15}, options, host);
            // A chapter file alone is a novel of one chapter, numbered 1.
            const std::string again = "1" + name.substr(name.find(' '));
            EXPECT_TRUE(test::ReadFileBytes(back.path() / "c" / again) == same.files.at(name))
                << name;
        }
    }
}

// What the target lacks, and bytes that were no character, become the replacement: counted,
// the first placed by chapter file and line, and the run ends Unconverted.
TEST(ConversionTest, LossesAreReplacedCountedAndPlaced)
{
    const std::string novel = "第一章 起\nok\n第二章 承\n好\n笑😀 bad\xFF\n";
    const Split toGbk = RunOn(novel, SourceEncoding::Utf8, TargetEncoding::Gbk);
    EXPECT_EQ(toGbk.outcome.status, SplitStatus::Unconverted);
    EXPECT_EQ(toGbk.outcome.unconverted, 2); // the emoji and the bad byte
    EXPECT_EQ(toGbk.outcome.firstUnconvertedFile, u"2 第二章 承 .txt");
    EXPECT_EQ(toGbk.outcome.firstUnconvertedLine, 3);
    EXPECT_EQ(toGbk.files.at("2 第二章 承 .txt"),
              Encoded(SourceEncoding::Gbk, u"第二章 承\r\n好\r\n笑? bad?\r\n"));
    EXPECT_NE(toGbk.message.find(u"已写出，但有 2 个字符无法转换，写成了替代字符，第一个在 2 "
                                 u"第二章 承 .txt 的第 3 行。"),
              std::u16string::npos)
        << Printable(toGbk.message);

    const Split toUtf8 = RunOn(Encoded(SourceEncoding::Gbk, u"第一章\n") + "a\x81\n",
                               SourceEncoding::Gbk, TargetEncoding::Utf8);
    EXPECT_EQ(toUtf8.outcome.status, SplitStatus::Unconverted);
    EXPECT_EQ(toUtf8.files.at("1 第一章 .txt"), "第一章\r\na\xEF\xBF\xBD\r\n");

    // Nothing lost: Completed, status 0.
    EXPECT_EQ(RunOn("第一章\nx\n", SourceEncoding::Utf8, TargetEncoding::Gb18030).outcome.status,
              SplitStatus::Completed);
}

// A source mark stays a mark where the target has one; UTF-16 always gets its mark.
TEST(ConversionTest, MarksOfConvertedFiles)
{
    const std::string utf8Marked = "\xEF\xBB\xBF第一章\nx\n";
    EXPECT_EQ(
        RunOn(utf8Marked, SourceEncoding::Utf8, TargetEncoding::Gbk).files.at("1 第一章 .txt"),
        Encoded(SourceEncoding::Gbk, u"第一章\r\nx\r\n"));
    EXPECT_EQ(
        RunOn(utf8Marked, SourceEncoding::Utf8, TargetEncoding::Gb18030).files.at("1 第一章 .txt"),
        "\x84\x31\x95\x33" + Encoded(SourceEncoding::Gb18030, u"第一章\r\nx\r\n"));
    EXPECT_EQ(RunOn("第一章\nx\n", SourceEncoding::Utf8, TargetEncoding::Utf16Be)
                  .files.at("1 第一章 .txt"),
              "\xFE\xFF" + Encoded(SourceEncoding::Utf16Be, u"第一章\r\nx\r\n"));
    EXPECT_EQ(
        RunOn("第一章\nx\n", SourceEncoding::Utf8, TargetEncoding::Utf8).files.at("1 第一章 .txt"),
        "第一章\r\nx\r\n");
}

} // namespace
} // namespace velloc
