// The detector on the fixture table of docs/encoding-detection.md: each fixture's right answer,
// and what the detector answers, which the table shows as it is, right or wrong.
#include "engine/run/source_encoding.h"
#include "engine/text/decoder.h"
#include "engine/text/encoding_detection.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace velloc
{
namespace
{

// Plain prose written for these fixtures, once in simplified and once in traditional
// characters.
constexpr std::u16string_view kSimplified =
    u"天还没有亮，村里的人已经起来了。他走到门口，看见远处的山上有一片白雾，"
    u"心里想着今天一定要把那块地种完。母亲在屋里叫他吃饭，他答应了一声，却没有回去。"
    u"路上的石头被夜里的雨水洗得发亮，小河的声音比平时大了许多。"
    u"他想起去年这个时候，父亲还在，两个人一起下地，说了很多话。";
constexpr std::u16string_view kTraditional =
    u"天還沒有亮，村裡的人已經起來了。他走到門口，看見遠處的山上有一片白霧，"
    u"心裡想著今天一定要把那塊地種完。母親在屋裡叫他吃飯，他答應了一聲，卻沒有回去。"
    u"路上的石頭被夜裡的雨水洗得發亮，小河的聲音比平時大了許多。"
    u"他想起去年這個時候，父親還在，兩個人一起下地，說了很多話。";

std::string Encoded(SourceEncoding encoding, std::u16string_view text)
{
    std::string bytes;
    EXPECT_TRUE(DecoderFor(encoding).Encode(text, bytes)) << OptionName(encoding);
    return bytes;
}

std::u16string Novel(std::u16string_view prose, int chapters)
{
    std::u16string text;
    for (int i = 1; i <= chapters; ++i)
    {
        text += u"第" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"章 山路\r\n";
        text += prose;
        text += u"\r\n";
    }
    return text;
}

struct Fixture
{
    const char* what;
    std::string bytes;
    SourceEncoding right;    // the encoding the fixture is in
    SourceEncoding answered; // what the detector answers, as the table shows it
};

std::vector<Fixture> Fixtures()
{
    using E = SourceEncoding;
    std::vector<Fixture> all;
    all.push_back(
        {"simplified novel in GBK", Encoded(E::Gbk, Novel(kSimplified, 20)), E::Gbk, E::Gbk});
    all.push_back(
        {"traditional text in GBK", Encoded(E::Gbk, Novel(kTraditional, 20)), E::Gbk, E::Gbk});
    all.push_back(
        {"traditional novel in Big5", Encoded(E::Big5, Novel(kTraditional, 20)), E::Big5, E::Big5});
    // Four-byte forms: Ext. A characters, Latin letters GBK lacks, an emoji.
    all.push_back({"GB18030 with four-byte characters",
                   Encoded(E::Gb18030, Novel(std::u16string(kSimplified) + u"㐀㐁À😀", 20)),
                   E::Gb18030, E::Gb18030});
    {
        std::string bytes = Encoded(E::Utf8, Novel(kSimplified, 20));
        bytes.insert(bytes.size() - 10, "\xFF");
        all.push_back({"UTF-8 with one bad byte near the end", bytes, E::Utf8, E::Utf8});
    }
    all.push_back(
        {"half UTF-8, half GBK",
         Encoded(E::Utf8, Novel(kSimplified, 10)) + Encoded(E::Gbk, Novel(kSimplified, 10)),
         E::Utf8, E::Gbk});
    all.push_back({"UTF-16 LE without a mark", Encoded(E::Utf16Le, Novel(kSimplified, 20)),
                   E::Utf16Le, E::Utf16Le});
    {
        const std::string tiny = Encoded(E::Gbk, u"他走到门口，看见远处的山。");
        all.push_back({"a 24-byte file (GBK)", tiny.substr(0, 24), E::Gbk, E::Gbk});
    }
    {
        std::u16string text;
        for (int i = 1; i <= 300; ++i)
        {
            text += u"第" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"章\r\n";
            text += u"The road went on over the hill, and the rain had washed the stones clean. "
                    u"He thought of the year before, when his father was still there.\r\n";
        }
        all.push_back(
            {"mostly English, 300 第N章 headings (GBK)", Encoded(E::Gbk, text), E::Gbk, E::Gbk});
    }
    return all;
}

// The table's answers are the detector's: a change to the method shows here first, and the
// table in the documentation is printed by this test.
TEST(EncodingDetectionTest, FixtureTable)
{
    std::cout << "| fixture | bytes | in | detected | basis | right |\n|---|---|---|---|---|---|\n";
    for (const Fixture& f : Fixtures())
    {
        const std::vector<EncodingCandidate> ranked = DetectEncoding(f.bytes);
        ASSERT_FALSE(ranked.empty());
        const EncodingCandidate& best = ranked.front();
        static const char* kBasis[] = {"byte order mark",     "UTF-16 units",    "valid UTF-8",
                                       "character frequency", "nothing to tell", "UTF-32 mark"};
        std::cout << "| " << f.what << " | " << f.bytes.size() << " | " << OptionName(f.right)
                  << " | " << OptionName(best.encoding) << " | "
                  << kBasis[static_cast<int>(best.basis)] << " | "
                  << (best.encoding == f.right ? "yes" : "**no**") << " |\n";
        EXPECT_EQ(best.encoding, f.answered) << f.what;
    }
}

TEST(EncodingDetectionTest, MarksComeFirstAndAsciiTellsNothing)
{
    const EncodingCandidate utf8 = DetectEncoding("\xEF\xBB\xBF\xE7\xAC\xAC").front(); // 第
    EXPECT_EQ(utf8.encoding, SourceEncoding::Utf8);
    EXPECT_EQ(utf8.basis, DetectionBasis::ByteOrderMark);
    EXPECT_FALSE(utf8.markIgnored);
    EXPECT_EQ(DetectEncoding("\x84\x31\x95\x33"
                             "abc")
                  .front()
                  .encoding,
              SourceEncoding::Gb18030);
    EXPECT_EQ(DetectEncoding("\xFE\xFF").front().basis, DetectionBasis::ByteOrderMark);
    EXPECT_EQ(DetectEncoding("").front().encoding, SourceEncoding::Gbk);
    const EncodingCandidate ascii = DetectEncoding("chapter 1\nhello\n").front();
    EXPECT_EQ(ascii.encoding, SourceEncoding::Gbk);
    EXPECT_EQ(ascii.basis, DetectionBasis::NothingToTell);
}

// A UTF-8 mark over bytes that are no UTF-8 (a GBK novel some editor saved behind one) was
// taken for UTF-8: the bytes after it decide, and the candidate says the mark was passed over.
TEST(EncodingDetectionTest, Utf8MarkOverBytesThatAreNoUtf8IsNotTaken)
{
    std::string gbk;
    ASSERT_TRUE(Cp936Decoder().Encode(
        u"第一章 山边小村\n二愣子睁大着双眼，直直望着茅草和烂泥糊成的黑屋顶。\n", gbk));
    for (const std::string& novel : {"\xEF\xBB\xBF" + gbk, "\xEF\xBB\xBF" + gbk + gbk + gbk})
    {
        const EncodingCandidate best = DetectEncoding(novel).front();
        EXPECT_EQ(best.encoding, SourceEncoding::Gbk);
        EXPECT_EQ(best.basis, DetectionBasis::CharacterFrequency);
        EXPECT_TRUE(best.markIgnored);
    }
}

// Latin-script text read as UTF-16: two ASCII letters make a unit among the CJK ideographs, so
// English prose passed the test of nine units in ten that read as text. UTF-16 of Latin text
// has a zero byte in every character; text without one is no UTF-16. UTF-16 of Chinese with no
// ASCII character at all (no zero byte either) is still UTF-16.
TEST(EncodingDetectionTest, LatinAndAsciiTextIsNeverUtf16)
{
    std::string english;
    std::string latin1;
    std::string utf8;
    for (int i = 0; i < 40; ++i)
    {
        english += "it is a truth universally acknowledged that a single man in possession of a "
                   "good fortune must be in want of a wife ";
        latin1 += "we are here and there we go to see a mess at the caf\xE9 and then we go home ";
        utf8 += "we are here and there we go to see a mess at the caf\xC3\xA9 and then we go home ";
    }
    const EncodingCandidate ascii = DetectEncoding(english).front();
    EXPECT_EQ(ascii.basis, DetectionBasis::NothingToTell);
    EXPECT_EQ(ascii.encoding, SourceEncoding::Gbk);
    const EncodingCandidate valid = DetectEncoding(utf8).front();
    EXPECT_EQ(valid.encoding, SourceEncoding::Utf8);
    EXPECT_EQ(valid.basis, DetectionBasis::ValidUtf8);
    const EncodingCandidate western = DetectEncoding(latin1).front();
    EXPECT_NE(western.encoding, SourceEncoding::Utf16Le);
    EXPECT_NE(western.encoding, SourceEncoding::Utf16Be);
    EXPECT_NE(western.basis, DetectionBasis::Utf16Units);

    std::string chinese;
    ASSERT_TRUE(Utf16LeDecoder().Encode(
        u"二愣子睁大着双眼，直直望着茅草和烂泥糊成的黑屋顶。韩立被叫醒了。", chinese));
    EXPECT_EQ(chinese.find('\0'), std::string::npos);
    const EncodingCandidate wide = DetectEncoding(chinese).front();
    EXPECT_EQ(wide.encoding, SourceEncoding::Utf16Le);
    EXPECT_EQ(wide.basis, DetectionBasis::Utf16Units);
}

// A UTF-32 mark starts with a UTF-16 one: the file was taken for UTF-16.
TEST(EncodingDetectionTest, Utf32MarkIsUtf32)
{
    const std::string little("\xFF\xFE\0\0\x2C\x7B\0\0", 8); // 第
    const std::string big("\0\0\xFE\xFF\0\0\x7B\x2C", 8);
    for (const std::string& novel : {little, big})
    {
        const std::vector<EncodingCandidate> ranked = DetectEncoding(novel);
        ASSERT_EQ(ranked.size(), 1u);
        EXPECT_EQ(ranked.front().basis, DetectionBasis::Utf32Mark);
    }
    EXPECT_EQ(DetectEncoding(std::string("\xFF\xFE\x2C\x7B", 4)).front().encoding,
              SourceEncoding::Utf16Le);
}

// Fed in pieces that cut UTF-8 sequences, the detector answers as over the whole.
TEST(EncodingDetectionTest, FeedingInPiecesChangesNothing)
{
    for (const Fixture& f : Fixtures())
    {
        EncodingDetector detector;
        for (std::size_t at = 0; at < f.bytes.size(); at += 7)
        {
            const std::string piece = f.bytes.substr(at, 7);
            detector.Feed(reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
        }
        EXPECT_EQ(detector.Candidates().front().encoding, DetectEncoding(f.bytes).front().encoding)
            << f.what;
    }
}

} // namespace
} // namespace velloc
