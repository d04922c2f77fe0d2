// Nothing is lost in any input encoding: over generated novels written in each encoding, with
// hostile bytes planted in that encoding's own way, the chapter files hold exactly the novel's
// bytes from the first heading on with CR LF line ends in that encoding, each chapter starting
// with the novel's byte order mark when it had one; names and counts are those of the headings
// the novel was made with. Small read blocks cut every multi-byte character somewhere.
#include "engine/heading/heading_classifier.h"
#include "engine/heading/heading_pattern.h"
#include "engine/heading/keyword_heading_rule.h"
#include "engine/io/novel_reader.h"
#include "engine/output/folder_split.h"
#include "engine/run/source_encoding.h"
#include "engine/run/split_run.h"
#include "engine/scan/line_loop.h"
#include "engine/text/byte_escape.h"
#include "engine/text/utf8.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/novel_generator.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;

struct EncodingCase
{
    const char* name;
    SourceEncoding encoding;
    std::vector<std::string> hostile; // byte strings that make no character, or odd ones
};

std::string Raw(const char* bytes, std::size_t size)
{
    return std::string(bytes, size);
}

const std::vector<EncodingCase>& Encodings()
{
    static const std::vector<EncodingCase> all = {
        {"gbk", SourceEncoding::Gbk, {"\xB5", "\xFF\x80", "\x81\x30"}},
        {"gb18030",
         SourceEncoding::Gb18030,
         {"\x81", "\x81\x30", "\x81\x30\x81", "\x80", "\xFE\x39\xFE\x39"}},
        {"big5", SourceEncoding::Big5, {"\xB2", "\x80", "\xFF", "\xC8\x40"}},
        {"utf-8",
         SourceEncoding::Utf8,
         {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xE7\xAC", "\x80", "\xF4\x90\x80\x80"}},
        {"utf-16le",
         SourceEncoding::Utf16Le,
         {"\x3D\xD8", Raw("\x00\xDE", 2), Raw("\x00\x0A", 2), Raw("\x0A\x0D", 2)}},
        {"utf-16be",
         SourceEncoding::Utf16Be,
         {"\xD8\x3D", Raw("\xDE\x00", 2), Raw("\x0A\x00", 2), Raw("\x0D\x0A", 2)}},
    };
    return all;
}

std::string Encoded(const Decoder& decoder, std::u16string_view text)
{
    std::string bytes;
    EXPECT_TRUE(decoder.Encode(text, bytes));
    return bytes;
}

struct Novel
{
    std::string bytes;
    std::string mark;
    std::vector<std::string> chapters; // the expected files, in number order
    std::vector<std::string> names;    // their expected names, in UTF-8
    std::int64_t linesBefore = 0;
};

// A novel in `c`'s encoding: headings 第N章 with a title, decoys (第 without 章, and a heading
// too long to count), body lines of characters, ASCII, NUL, 0x1A, lone CR and hostile bytes
// (each followed by an 'x', so that it cannot join the character after it), line ends LF and
// CR LF, sometimes no final line end, and in UTF-16 sometimes an odd last byte.
Novel MakeNovel(const EncodingCase& c, std::uint64_t seed)
{
    test::SeededRandom random(seed);
    const Decoder& decoder = DecoderFor(c.encoding);
    // Characters that every encoding here has, and some that only some have.
    std::vector<std::u16string> pool = {u"正", u"文", u"一", u"行", u"。", u"的",
                                        u"了", u"上", u"a",  u"b",  u" ",  u"1"};
    for (const std::u16string extra : {u"開", u"繼", u"\U00020000", u"\U0001F600", u"é"})
    {
        std::string probe;
        if (decoder.Encode(extra, probe))
        {
            pool.push_back(extra);
        }
    }
    const bool wide = decoder.LineFeed().size() == 2;
    const std::string lf = Encoded(decoder, u"\n");
    const std::string crLf = Encoded(decoder, u"\r\n");

    Novel novel;
    const std::string_view mark = ByteOrderMark(c.encoding);
    if (!mark.empty() && random.OneIn(2))
    {
        novel.mark = std::string(mark);
    }
    novel.bytes = novel.mark;
    std::string* chapter = nullptr;
    const std::size_t lines = random.Below(40);
    for (std::size_t i = 0; i < lines; ++i)
    {
        std::string content;
        std::u16string heading;
        switch (random.Below(8))
        {
        case 0: // a heading
        {
            heading = u"第" + Utf8ToUtf16(std::to_string(random.Below(1000))) + u"章";
            if (random.OneIn(2))
            {
                heading += u" " + pool[random.Below(pool.size())] + pool[random.Below(pool.size())];
            }
            content = Encoded(decoder, heading);
            break;
        }
        case 1: // decoys
            content = Encoded(decoder, random.OneIn(2) ? u"第3回 正文"
                                                       : u"第" + std::u16string(40, u'a') + u"章");
            break;
        default:
            for (std::size_t k = random.Below(12); k > 0; --k)
            {
                switch (random.Below(6))
                {
                case 0:
                    content += c.hostile[random.Below(c.hostile.size())];
                    content += Encoded(decoder, u"x");
                    break;
                case 1:
                    // A 0x1A last in the file is an end mark in the byte encodings only: in
                    // UTF-16 BE the unit 0x001A may end the file and is kept.
                    content += Encoded(decoder, random.OneIn(2) ? std::u16string(u"\r?", 2)
                                                : wide          ? std::u16string(u"\0\x1A", 2)
                                                                : std::u16string(u"\x1A\0", 2));
                    break;
                default:
                    content += Encoded(decoder, pool[random.Below(pool.size())]);
                }
            }
        }
        const bool last = i + 1 == lines;
        const std::string& end = last && random.OneIn(3) ? std::string()
                                 : random.OneIn(2)       ? lf
                                                         : crLf;
        novel.bytes += content + end;
        if (content.empty() && end.empty())
        {
            break; // nothing after the last line end: no line
        }
        if (!heading.empty())
        {
            novel.chapters.push_back(novel.mark);
            chapter = &novel.chapters.back();
            novel.names.push_back(std::to_string(novel.chapters.size()) + " " +
                                  Utf16ToUtf8(heading) + " .txt");
        }
        if (chapter == nullptr)
        {
            ++novel.linesBefore;
        }
        else
        {
            *chapter += content + crLf;
        }
        if (last && end.empty() && heading.empty() && c.encoding == SourceEncoding::Utf16Le &&
            random.OneIn(2))
        {
            novel.bytes += '\x41'; // an odd last byte, on the last line
            if (chapter != nullptr)
            {
                chapter->insert(chapter->size() - crLf.size(), "\x41");
            }
        }
    }
    return novel;
}

std::map<std::string, std::string> Files(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    if (fs::exists(folder))
    {
        for (const auto& entry : fs::directory_iterator(folder))
        {
            files[entry.path().filename().string()] = test::ReadFileBytes(entry.path());
        }
    }
    return files;
}

void ExpectFiles(const std::map<std::string, std::string>& files, const Novel& novel)
{
    ASSERT_EQ(files.size(), novel.chapters.size());
    for (std::size_t i = 0; i < novel.chapters.size(); ++i)
    {
        const auto found = files.find(novel.names[i]);
        ASSERT_NE(found, files.end()) << novel.names[i];
        EXPECT_EQ(found->second, novel.chapters[i]) << novel.names[i];
    }
}

TEST(EncodingGuaranteeTest, GeneratedNovelsLoseNothingInEveryEncoding)
{
    std::size_t chapters = 0;
    std::size_t withBadBytes = 0; // novels whose run reported bad bytes
    for (const EncodingCase& c : Encodings())
    {
        for (std::uint64_t seed = 1; seed <= 60; ++seed)
        {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            const Novel novel = MakeNovel(c, seed);
            chapters += novel.chapters.size();
            test::TempFolder folder;
            test::WriteFileBytes(folder.path() / "n.txt", novel.bytes);

            // The whole run, as the command line makes it.
            SplitOptions options;
            options.sourceEncoding = c.encoding;
            test::FakeHost host;
            const SplitOutcome outcome =
                RunSplit({u"第  章", folder.U16("n.txt"), 15}, options, host);
            EXPECT_EQ(outcome.chaptersFound, static_cast<std::int64_t>(novel.chapters.size()));
            EXPECT_EQ(outcome.linesBeforeFirstHeading,
                      novel.chapters.empty() ? outcome.linesBeforeFirstHeading : novel.linesBefore);
            ExpectFiles(Files(folder.path() / "n"), novel);
            withBadBytes += outcome.badBytes > 0 ? 1u : 0u;

            // The scan alone, with blocks that cut characters, marks and line ends.
            for (const std::size_t blockSize : {std::size_t{3}, std::size_t{8}, std::size_t{61}})
            {
                SCOPED_TRACE("block " + std::to_string(blockSize));
                const fs::path out = folder.path() / ("b" + std::to_string(blockSize));
                fs::create_directory(out);
                ChapterTextReader reader;
                ASSERT_FALSE(reader.Open(folder.U16("n.txt")));
                KeywordHeadingRule rule(ParseHeadingPattern(u"第  章"));
                HeadingClassifier classifier(rule, DecoderFor(c.encoding), 15);
                test::FakeHost scanHost;
                ScanOptions scan;
                scan.byteOrderMark = novel.mark;
                scan.countBadBytes = true;
                const LineLoopResult scanned = SplitLinesByBytes(
                    reader, classifier, Utf8ToUtf16(out.string()), scanHost, blockSize, scan);
                ExpectFiles(Files(out), novel);
                // The count of bad bytes does not depend on where blocks cut characters (GBK,
                // the default, is read as it always was, without the count).
                if (c.encoding != SourceEncoding::Gbk)
                {
                    EXPECT_EQ(static_cast<std::int64_t>(scanned.badBytes), outcome.badBytes);
                    EXPECT_EQ(scanned.badBytes > 0, outcome.firstBadByteLine > 0);
                }
            }
            if (HasFailure())
            {
                return;
            }
        }
    }
    EXPECT_GT(chapters, 600u); // the generator must really make chapters
    EXPECT_GT(withBadBytes, 200u);
}

// Converted, the same novels hold chapter for chapter the text of the split in the novel's own
// encoding, each byte that was no character written as U+FFFD and counted, whatever the blocks
// cut: into UTF-8 and GB 18030, which hold every character, so that nothing else is lost. (GBK,
// GB 18030 and Big5 go through the converter's table of pairs, the others its general way.)
TEST(EncodingGuaranteeTest, ConvertedNovelsHoldTheTextOfTheSplit)
{
    for (const EncodingCase& c : Encodings())
    {
        for (std::uint64_t seed = 1; seed <= 15; ++seed)
        {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            const Novel novel = MakeNovel(c, seed);
            test::TempFolder folder;
            test::WriteFileBytes(folder.path() / "n.txt", novel.bytes);
            const Decoder& source = DecoderFor(c.encoding);
            for (const SourceEncoding to : {SourceEncoding::Utf8, SourceEncoding::Gb18030})
            {
                const Decoder& target = DecoderFor(to);
                // The expected files, and how many bytes of them were no character.
                std::vector<std::string> expected;
                std::uint64_t bad = 0;
                for (const std::string& chapter : novel.chapters)
                {
                    const std::string body = chapter.substr(novel.mark.size());
                    std::u16string units(body.size(), u'\0');
                    units.resize(source.Decode(reinterpret_cast<const unsigned char*>(body.data()),
                                               body.size(), units.data()));
                    std::u16string text;
                    for (std::size_t i = 0; i < units.size(); ++i)
                    {
                        const bool escape = IsByteEscapeAfter(i > 0 ? units[i - 1] : 0, units[i]);
                        bad += escape ? 1u : 0u;
                        text += escape ? u'\uFFFD' : units[i];
                    }
                    expected.push_back(Encoded(target, text));
                }
                for (const std::size_t blockSize : {std::size_t{8}, std::size_t{61}})
                {
                    SCOPED_TRACE(std::string(OptionName(to)) + ", block " +
                                 std::to_string(blockSize));
                    const fs::path out =
                        folder.path() / (std::string(OptionName(to)) + std::to_string(blockSize));
                    fs::create_directory(out);
                    ChapterTextReader reader;
                    ASSERT_FALSE(reader.Open(folder.U16("n.txt")));
                    KeywordHeadingRule rule(ParseHeadingPattern(u"第  章"));
                    HeadingClassifier classifier(rule, source, 15);
                    test::FakeHost host;
                    ScanOptions scan;
                    scan.byteOrderMark = novel.mark;
                    scan.target = &target;
                    scan.replacement = u"\uFFFD";
                    const LineLoopResult scanned = SplitLinesByBytes(
                        reader, classifier, Utf8ToUtf16(out.string()), host, blockSize, scan);
                    const std::map<std::string, std::string> files = Files(out);
                    ASSERT_EQ(files.size(), novel.chapters.size());
                    for (std::size_t i = 0; i < novel.chapters.size(); ++i)
                    {
                        const auto found = files.find(novel.names[i]);
                        ASSERT_NE(found, files.end()) << novel.names[i];
                        EXPECT_EQ(found->second, expected[i]) << novel.names[i];
                    }
                    EXPECT_EQ(scanned.unconverted.count, bad);
                }
            }
            if (HasFailure())
            {
                return;
            }
        }
    }
}

} // namespace
} // namespace velloc
