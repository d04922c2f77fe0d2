// Whole runs in every input encoding: the same chapters as the GBK novel of the same text, the
// byte order mark, what the completion message says of the encoding, and the hint after a GBK
// run that found nothing.
#include "engine/run/chapter_listing.h"
#include "engine/run/source_encoding.h"
#include "engine/run/split_run.h"
#include "engine/text/decoder.h"
#include "engine/text/utf8.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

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

constexpr std::u16string_view kNovel = u"书名：凡人\n"
                                       u"第一章 山边小村\r\n"
                                       u"二愣子睁大着双眼，直直望着茅草和烂泥糊成的黑屋顶。\n"
                                       u"第二章 青牛镇\n"
                                       u"这是一个小城镇。\n"
                                       u"第三章 七玄门\n"
                                       u"韩立被叫醒了";

std::string Encoded(SourceEncoding encoding, std::u16string_view text)
{
    std::string bytes;
    EXPECT_TRUE(DecoderFor(encoding).Encode(text, bytes)) << OptionName(encoding);
    return bytes;
}

struct Split
{
    SplitOutcome outcome;
    std::u16string message;
    std::map<std::string, std::string> files; // name -> bytes
};

Split RunOn(const std::string& bytes, SourceEncoding encoding)
{
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", bytes);
    SplitOptions options;
    options.sourceEncoding = encoding;
    FakeHost host;
    Split split;
    split.outcome = RunSplit({u"第  章", folder.U16("n.txt"), 15}, options, host);
    split.message = host.messages.empty() ? u"" : host.messages.back().text;
    if (fs::exists(folder.path() / "n"))
    {
        for (const auto& entry : fs::directory_iterator(folder.path() / "n"))
        {
            split.files[entry.path().filename().string()] = ReadFileBytes(entry.path());
        }
    }
    return split;
}

const SourceEncoding kAll[] = {SourceEncoding::Gbk,     SourceEncoding::Gb18030,
                               SourceEncoding::Big5,    SourceEncoding::Utf8,
                               SourceEncoding::Utf16Le, SourceEncoding::Utf16Be};

// Big5 has no simplified characters: its novel is the same text in traditional characters.
std::u16string TextFor(SourceEncoding encoding)
{
    if (encoding != SourceEncoding::Big5)
    {
        return std::u16string(kNovel);
    }
    return u"書名：凡人\n第一章 山邊小村\r\n二愣子睜大著雙眼，直直望著茅草和爛泥糊成的黑屋頂。\n"
           u"第二章 青牛鎮\n這是一個小城鎮。\n第三章 七玄門\n韓立被叫醒了";
}

// With -e NAME and with auto, every encoding gives the chapters of the GBK split: the same
// names, and files that hold the same text in that encoding, with and without a mark.
TEST(EncodingRunTest, EveryEncodingSplitsIntoTheChaptersOfTheGbkNovel)
{
    for (const SourceEncoding encoding : kAll)
    {
        for (const bool withMark : {false, true})
        {
            const std::string_view mark = ByteOrderMark(encoding);
            if (withMark && mark.empty())
            {
                continue;
            }
            const std::u16string text = TextFor(encoding);
            const std::string novel =
                (withMark ? std::string(mark) : std::string()) + Encoded(encoding, text);
            const Split reference = RunOn(Encoded(SourceEncoding::Gbk, text), SourceEncoding::Gbk);
            for (const SourceEncoding asked : {encoding, SourceEncoding::Auto})
            {
                SCOPED_TRACE(std::string(OptionName(encoding)) + (withMark ? " with mark" : "") +
                             ", -e " + std::string(OptionName(asked)));
                const Split split = RunOn(novel, asked);
                EXPECT_EQ(split.outcome.status, SplitStatus::Completed) << Printable(split.message);
                // GB 18030 without four-byte forms is GBK byte for byte: auto may take either.
                const bool eitherReads = asked == SourceEncoding::Auto && !withMark &&
                                         encoding == SourceEncoding::Gb18030 &&
                                         split.outcome.encodingRead == SourceEncoding::Gbk;
                EXPECT_TRUE(split.outcome.encodingRead == encoding || eitherReads);
                EXPECT_EQ(split.outcome.linesBeforeFirstHeading, 1);
                ASSERT_EQ(split.files.size(), 3u);
                for (const auto& [name, bytes] : split.files)
                {
                    ASSERT_TRUE(reference.files.count(name)) << name;
                    const Decoder& decoder = DecoderFor(encoding);
                    const std::string body = bytes.substr(withMark ? mark.size() : 0);
                    EXPECT_EQ(bytes.substr(0, withMark ? mark.size() : 0),
                              withMark ? std::string(mark) : std::string());
                    std::u16string units(body.size(), u'\0');
                    units.resize(decoder.Decode(reinterpret_cast<const unsigned char*>(body.data()),
                                                body.size(), units.data()));
                    std::u16string gbk(reference.files.at(name).size(), u'\0');
                    const std::string& ref = reference.files.at(name);
                    gbk.resize(DecoderFor(reference.outcome.encodingRead)
                                   .Decode(reinterpret_cast<const unsigned char*>(ref.data()),
                                           ref.size(), gbk.data()));
                    EXPECT_EQ(units, gbk) << name;
                }
            }
        }
    }
}

// A mark is no part of the first line: a heading right after it is a heading and its name has
// no mark; each chapter file starts with the mark; the lines before the first heading do not
// count it as a line of its own.
TEST(EncodingRunTest, ByteOrderMarkStartsEveryChapterAndNoName)
{
    const std::string mark = "\xEF\xBB\xBF";
    const Split split = RunOn(mark + "第一章 开始\nA\n第二章 后来\nB\n", SourceEncoding::Utf8);
    ASSERT_EQ(split.outcome.status, SplitStatus::Completed) << Printable(split.message);
    EXPECT_EQ(split.outcome.linesBeforeFirstHeading, 0);
    const std::map<std::string, std::string> expected = {
        {"1 第一章 开始 .txt", mark + "第一章 开始\r\nA\r\n"},
        {"2 第二章 后来 .txt", mark + "第二章 后来\r\nB\r\n"}};
    EXPECT_EQ(split.files, expected);

    // GBK, the default, reads the same bytes as it always has: the mark is text.
    const Split asGbk = RunOn(mark + "\n\xB5\xDA\xD2\xBB\xD5\xC2\n", SourceEncoding::Gbk);
    EXPECT_EQ(asGbk.outcome.linesBeforeFirstHeading, 1);
    ASSERT_EQ(asGbk.files.size(), 1u);
    EXPECT_EQ(asGbk.files.begin()->second, "\xB5\xDA\xD2\xBB\xD5\xC2\r\n");
}

TEST(EncodingRunTest, CompletionMessageNamesTheEncodingAndHowAutoDecided)
{
    const struct
    {
        SourceEncoding asked;
        std::string novel;
        std::u16string line; // the encoding line; empty: none
    } cases[] = {
        {SourceEncoding::Gbk, Encoded(SourceEncoding::Gbk, kNovel), u""},
        {SourceEncoding::Utf8, Encoded(SourceEncoding::Utf8, kNovel), u"\n按 UTF-8 编码读取。"},
        {SourceEncoding::Auto, "\xFF\xFE" + Encoded(SourceEncoding::Utf16Le, kNovel),
         u"\n按 UTF-16 LE 编码读取（自动识别：文件开头的字节顺序标记）。"},
        {SourceEncoding::Auto, Encoded(SourceEncoding::Utf8, kNovel),
         u"\n按 UTF-8 编码读取（自动识别：整个文件都是有效的 UTF-8）。"},
        {SourceEncoding::Auto, Encoded(SourceEncoding::Gbk, kNovel),
         u"\n按 GBK 编码读取（自动识别：哪种读法里常用汉字最多）。"},
    };
    for (const auto& c : cases)
    {
        const Split split = RunOn(c.novel, c.asked);
        SCOPED_TRACE(Printable(split.message));
        EXPECT_EQ(split.outcome.status, SplitStatus::Completed);
        const bool endsWithLine =
            split.message.size() >= c.line.size() &&
            split.message.compare(split.message.size() - c.line.size(), c.line.size(), c.line) == 0;
        EXPECT_TRUE(endsWithLine);
        EXPECT_EQ(split.message.find(u"编码读取") != std::u16string::npos, !c.line.empty());
    }
}

// Auto takes UTF-8 from a sample that reads as UTF-8 and lets the split's own check of the
// bytes confirm it. Where the rest is not UTF-8 and the whole detection chooses another
// encoding, what the first reading made goes (its files, its volume folders, the folder when it
// made it) and the novel is split again: the result is that of the encoding chosen, and what
// stood in the folder before stays.
TEST(EncodingRunTest, AutoSplitsAgainWhenANovelIsNotUtf8AfterItsSample)
{
    // A sample of ASCII with one two-byte UTF-8 character (C3 A9 is also GBK's 茅, a common
    // character), then GBK.
    std::string novel = "Vol 1\nChapter 1\ncaf\xC3\xA9\n";
    while (novel.size() < (std::size_t{1} << 20) + 4096)
    {
        novel += "An ordinary line of the first chapter, in plain ASCII.\n";
    }
    novel += "Vol 2\nChapter 2 " + Encoded(SourceEncoding::Gbk, u"山边小村\n韩立被叫醒了\n");

    const auto run = [&](SourceEncoding encoding, bool volumes, bool folderThere)
    {
        TempFolder folder;
        WriteFileBytes(folder.path() / "n.txt", novel);
        if (folderThere)
        {
            fs::create_directory(folder.path() / "n");
            WriteFileBytes(folder.path() / "n" / "keep.txt", "mine");
        }
        SplitOptions options;
        options.sourceEncoding = encoding;
        if (volumes)
        {
            options.volumeKeywords = u"Vol ";
        }
        FakeHost host;
        Split split;
        split.outcome = RunSplit({u"Chap ter", folder.U16("n.txt"), 20}, options, host);
        split.message = host.messages.empty() ? u"" : host.messages.back().text;
        EXPECT_EQ(host.messages.size(), 1u) << "one completion message, of the final reading";
        EXPECT_EQ(fs::exists(folder.path() / "n"), folderThere || split.outcome.chaptersFound > 0);
        if (fs::exists(folder.path() / "n"))
        {
            for (const auto& entry : fs::recursive_directory_iterator(folder.path() / "n"))
            {
                const std::string name = fs::relative(entry.path(), folder.path()).string();
                // Sizes and digests: a failure then names the files without their megabyte.
                const std::string bytes = entry.is_directory() ? "" : ReadFileBytes(entry.path());
                split.files[name] = entry.is_directory()
                                        ? "<folder>"
                                        : std::to_string(bytes.size()) + " bytes, digest " +
                                              std::to_string(std::hash<std::string>{}(bytes));
            }
        }
        return split;
    };
    for (const bool volumes : {false, true})
    {
        for (const bool folderThere : {false, true})
        {
            SCOPED_TRACE(std::string(volumes ? "volumes" : "no volumes") +
                         (folderThere ? ", folder there" : ""));
            const Split asGbk = run(SourceEncoding::Gbk, volumes, folderThere);
            const Split automatic = run(SourceEncoding::Auto, volumes, folderThere);
            EXPECT_EQ(automatic.outcome.encodingRead, SourceEncoding::Gbk);
            EXPECT_EQ(automatic.outcome.badBytes, 0);
            EXPECT_EQ(automatic.files, asGbk.files);
            EXPECT_EQ(automatic.files.count("n/keep.txt"), folderThere ? 1u : 0u);
            EXPECT_EQ(automatic.outcome.chaptersWritten, 2);
            EXPECT_NE(
                automatic.message.find(u"按 GBK 编码读取（自动识别：哪种读法里常用汉字最多）"),
                std::u16string::npos)
                << Printable(automatic.message);
        }
    }
}

// Bytes that make no character are kept, counted and placed by line, whether or not any
// chapter was found.
TEST(EncodingRunTest, BadBytesAreCountedWithTheLineOfTheFirst)
{
    const Split split = RunOn("第一章\nok\nbad \xC0\xAF here\n\xFF", SourceEncoding::Utf8);
    EXPECT_EQ(split.outcome.status, SplitStatus::Completed);
    EXPECT_EQ(split.outcome.badBytes, 3);
    EXPECT_EQ(split.outcome.firstBadByteLine, 3);
    EXPECT_NE(
        split.message.find(u"\n有 3 个字节不是有效的 UTF-8 字符，原样保留，第一个在第 3 行。"),
        std::u16string::npos)
        << Printable(split.message);
    EXPECT_EQ(split.files.at("1 第一章 .txt"), "第一章\r\nok\r\nbad \xC0\xAF here\r\n\xFF\r\n");

    // UTF-16: a lone surrogate on line 2, counted as its two bytes; no heading at all.
    const std::string utf16 = Encoded(SourceEncoding::Utf16Le, u"a\nb") + "\x3D\xD8" +
                              Encoded(SourceEncoding::Utf16Le, u"\n");
    const Split wide = RunOn(utf16, SourceEncoding::Utf16Le);
    EXPECT_EQ(wide.outcome.status, SplitStatus::NoChapter);
    EXPECT_EQ(wide.outcome.badBytes, 2);
    EXPECT_EQ(wide.outcome.firstBadByteLine, 2);
}

// A GBK run that found no heading in a novel of another encoding says which; explicit and
// automatic choices get no such hint.
TEST(EncodingRunTest, GbkRunWithoutHeadingSaysWhichEncodingTheNovelLooksLike)
{
    const struct
    {
        SourceEncoding novel;
        std::u16string line;
    } cases[] = {
        {SourceEncoding::Utf8, u"这个文件看起来是 UTF-8 编码"},
        {SourceEncoding::Utf16Le, u"这个文件看起来是 UTF-16 编码"},
        {SourceEncoding::Big5, u"这个文件看起来是 Big5 编码"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(OptionName(c.novel));
        const Split split = RunOn(Encoded(c.novel, TextFor(c.novel)), SourceEncoding::Gbk);
        if (c.novel == SourceEncoding::Big5 && split.outcome.status == SplitStatus::Completed)
        {
            // Big5's 第 and 章 are not GBK's, but its bytes might still read as a heading.
            ADD_FAILURE() << "a Big5 novel split as GBK";
            continue;
        }
        EXPECT_EQ(split.outcome.status, SplitStatus::NoChapter);
        EXPECT_EQ(split.outcome.looksLike, c.novel);
        EXPECT_NE(split.message.find(c.line), std::u16string::npos) << Printable(split.message);
    }
    const Split utf8Asked =
        RunOn(Encoded(SourceEncoding::Utf8, u"没有标题\n"), SourceEncoding::Utf8);
    EXPECT_EQ(utf8Asked.outcome.status, SplitStatus::NoChapter);
    EXPECT_FALSE(utf8Asked.outcome.looksLike);
}

// A GBK run without a heading judges the novel by the ranking auto reads by, and the list says
// what the split says. A second look at the first 64 KiB once called a novel UTF-8 that auto
// reads as GBK (its start is UTF-8, its rest is not), and the list named neither Big5 nor
// UTF-16 without a mark.
TEST(EncodingRunTest, WithoutHeadingListAndSplitNameTheEncodingAutoReads)
{
    const std::u16string body = u"天刚亮，他便上路了。山风很冷，路很长。\n";
    std::u16string text;
    for (int i = 0; i < 200; ++i)
    {
        text += body;
    }
    std::string utf8Start;
    while (utf8Start.size() < (std::size_t{100} << 10))
    {
        utf8Start += "caf\xC3\xA9 au lait, caf\xC3\xA9 noir.\n";
    }
    std::string utf32("\xFF\xFE\0\0", 4);
    for (const char16_t c : text)
    {
        utf32.append({static_cast<char>(c & 0xFF), static_cast<char>(c >> 8), '\0', '\0'});
    }
    const std::optional<SourceEncoding> none;
    const struct
    {
        const char* name;
        std::string novel;
        std::optional<SourceEncoding> looksLike; // and what auto reads, when not none
        std::u16string line;
    } cases[] = {
        {"utf-8", Encoded(SourceEncoding::Utf8, text), SourceEncoding::Utf8,
         u"\n这个文件看起来是 UTF-8 编码，而不是 GBK 编码。"},
        {"utf-16 without a mark", Encoded(SourceEncoding::Utf16Le, text), SourceEncoding::Utf16Le,
         u"\n这个文件看起来是 UTF-16 编码，而不是 GBK 编码。"},
        {"big5", Encoded(SourceEncoding::Big5, u"天剛亮，他便上路了。山風很冷，路很長。\n"),
         SourceEncoding::Big5, u"\n这个文件看起来是 Big5 编码，而不是 GBK 编码。"},
        {"utf-32", utf32, none,
         u"\n这个文件看起来是 UTF-32 编码，Velloc 不能读取，请先另存为 UTF-8 或 UTF-16 编码。"},
        {"utf-8 start, gbk rest", utf8Start + Encoded(SourceEncoding::Gbk, text), none, u""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Split split = RunOn(c.novel, SourceEncoding::Gbk);
        EXPECT_EQ(split.outcome.status, SplitStatus::NoChapter);
        EXPECT_EQ(split.outcome.looksLike, c.looksLike);
        // The hint is the line after the first; without one there is none.
        EXPECT_EQ(split.message.find(u'\n'),
                  c.line.empty() ? std::u16string::npos : split.message.find(c.line))
            << Printable(split.message);
        if (c.looksLike || c.line.empty())
        {
            EXPECT_EQ(RunOn(c.novel, SourceEncoding::Auto).outcome.encodingRead,
                      c.looksLike.value_or(SourceEncoding::Gbk));
        }

        TempFolder folder;
        WriteFileBytes(folder.path() / "n.txt", c.novel);
        FakeHost host;
        const ChapterListing listing =
            ListChapters({u"第  章", folder.U16("n.txt"), 15}, SplitOptions{}, host);
        EXPECT_EQ(listing.status, SplitStatus::NoChapter);
        EXPECT_EQ(listing.looksLike, c.looksLike);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(Printable(host.messages[0].text), Printable(split.message));
    }
}

// A GBK novel behind a UTF-8 byte order mark was read as UTF-8 by -e auto, because of the mark:
// no heading, while the default GBK split it. Auto now splits it as GBK does, and says why.
TEST(EncodingRunTest, AutoPassesOverAUtf8MarkOnANovelThatIsNoUtf8)
{
    const std::string novel = "\xEF\xBB\xBF" + Encoded(SourceEncoding::Gbk, kNovel);
    const Split asGbk = RunOn(novel, SourceEncoding::Gbk);
    const Split automatic = RunOn(novel, SourceEncoding::Auto);
    ASSERT_EQ(automatic.outcome.status, SplitStatus::Completed) << Printable(automatic.message);
    EXPECT_EQ(automatic.outcome.encodingRead, SourceEncoding::Gbk);
    EXPECT_EQ(automatic.files, asGbk.files);
    EXPECT_NE(
        automatic.message.find(u"按 GBK 编码读取（自动识别：文件开头有 UTF-8 的字节顺序标记，但"
                               u"后面的内容不是 UTF-8，没有按标记读取；哪种读法里常用汉字最多）"),
        std::u16string::npos)
        << Printable(automatic.message);

    // Over UTF-8 the mark is taken as before.
    const Split utf8 =
        RunOn("\xEF\xBB\xBF" + Encoded(SourceEncoding::Utf8, kNovel), SourceEncoding::Auto);
    EXPECT_EQ(utf8.outcome.encodingRead, SourceEncoding::Utf8);
    EXPECT_NE(utf8.message.find(u"自动识别：文件开头的字节顺序标记"), std::u16string::npos)
        << Printable(utf8.message);
}

// A UTF-32 novel (its mark starts with UTF-16's) was read as UTF-16 by auto: it is refused with
// its own message, nothing is written and no folder made; a GBK run that finds nothing names
// UTF-32 in its hint. Asked for by name, UTF-16 LE reads FF FE 00 00 as its mark and a NUL.
TEST(EncodingRunTest, Utf32NovelIsRefusedWithItsOwnMessage)
{
    std::string little("\xFF\xFE\0\0", 4);
    std::string big("\0\0\xFE\xFF", 4);
    for (const char16_t c : kNovel)
    {
        const char units[4] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8), 0, 0};
        little.append(units, 4);
        big.append({units[3], units[2], units[1], units[0]});
    }
    for (const std::string& novel : {little, big})
    {
        const Split split = RunOn(novel, SourceEncoding::Auto);
        EXPECT_EQ(split.outcome.status, SplitStatus::Refused);
        EXPECT_EQ(split.message.rfind(u"这个文件是 UTF-32 编码", 0), 0u)
            << Printable(split.message);
        EXPECT_TRUE(split.files.empty());
    }
    EXPECT_NE(RunOn(little, SourceEncoding::Utf16Le).outcome.status, SplitStatus::Refused);
    const Split asGbk = RunOn(little, SourceEncoding::Gbk);
    EXPECT_EQ(asGbk.outcome.status, SplitStatus::NoChapter);
    EXPECT_NE(asGbk.message.find(u"这个文件看起来是 UTF-32 编码"), std::u16string::npos)
        << Printable(asGbk.message);
    EXPECT_EQ(asGbk.message.find(u"看起来是 UTF-16"), std::u16string::npos)
        << Printable(asGbk.message);
}

// The chapter list says how the novel was read, as the split's message does (which encoding, how
// auto decided, the bytes that are no character of it); with auto it reads
// as the split does (the sample, then the scan's own check of the bytes), so that a novel whose
// first mebibyte is UTF-8 and whose rest is GBK lists the chapters the split writes.
TEST(EncodingRunTest, ListSaysHowTheNovelWasReadAndReadsAsTheSplit)
{
    std::string mixed = "Chapter 1\ncaf\xC3\xA9\n";
    while (mixed.size() < (std::size_t{1} << 20) + 4096)
    {
        mixed += "An ordinary line of the first chapter, in plain ASCII.\n";
    }
    mixed += "Chapter 2 " + Encoded(SourceEncoding::Gbk, u"山边小村\n韩立被叫醒了\n");
    std::string utf8 = Encoded(SourceEncoding::Utf8, u"Chapter 1 山边小村\n");
    while (utf8.size() < (std::size_t{3} << 20))
    {
        utf8 +=
            Encoded(SourceEncoding::Utf8, u"二愣子睁大着双眼，直直望着茅草和烂泥糊成的黑屋顶。\n");
    }
    utf8 += "Chapter 2\nend\n";
    const struct
    {
        std::string novel;
        SourceEncoding asked;
        std::u16string line;
    } cases[] = {
        {mixed, SourceEncoding::Auto, u"\n按 GBK 编码读取（自动识别：哪种读法里常用汉字最多）。"},
        {utf8, SourceEncoding::Auto,
         u"\n按 UTF-8 编码读取（自动识别：整个文件都是有效的 UTF-8）。"},
        {utf8, SourceEncoding::Utf8, u"\n按 UTF-8 编码读取。"},
        {mixed, SourceEncoding::Gbk, u""},
        {"Chapter 1\ncaf\xFF\nChapter 2\nend\n", SourceEncoding::Utf8,
         u"\n按 UTF-8 编码读取。\n有 1 个字节不是有效的 UTF-8 字符，原样保留，第一个在第 2 行。"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(OptionName(c.asked));
        TempFolder folder;
        WriteFileBytes(folder.path() / "n.txt", c.novel);
        SplitOptions options;
        options.sourceEncoding = c.asked;
        const SplitSettings settings{u"Chap ter", folder.U16("n.txt"), 20};
        FakeHost listHost;
        const ChapterListing listing = ListChapters(settings, options, listHost);
        ASSERT_EQ(listHost.messages.size(), 1u) << "one summary, of the final reading";
        const std::u16string& summary = listHost.messages.back().text;
        EXPECT_EQ(summary, u"2 个章节" + c.line) << Printable(summary);
        FakeHost splitHost;
        const SplitOutcome split = RunSplit(settings, options, splitHost);
        ASSERT_EQ(listing.rows.size(), 2u);
        EXPECT_EQ(split.chaptersWritten, 2);
        for (const ChapterRow& row : listing.rows)
        {
            EXPECT_TRUE(fs::exists(folder.path() / "n" / Utf16ToUtf8(row.file)))
                << Utf16ToUtf8(row.file);
        }
    }
}

} // namespace
} // namespace velloc
