// The keyword text's pieces and the heading-line test.
#include "engine/heading/heading_classifier.h"
#include "engine/heading/heading_matcher.h"
#include "engine/heading/heading_pattern.h"
#include "engine/text/cp936.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <random>

namespace velloc
{
namespace
{

using test::Printable;

// Pairs a keyword text with the pieces expected from ParseHeadingPattern.
struct PatternCase
{
    std::u16string keywordText;
    std::vector<std::u16string> pieces;
};

TEST(HeadingPatternTest, PiecesAreTheRunsBetweenAsciiSpaces)
{
    // Only the ASCII space splits: full-width spaces and tabs stay inside a piece. Repeated,
    // leading and trailing spaces add no empty pieces. A text with no ASCII space at all gives no
    // pieces, though a single word followed by a space gives one.
    const PatternCase cases[] = {
        {u"第  章", {u"第", u"章"}},
        {u"第 章", {u"第", u"章"}},
        {u"第 卷 第 章", {u"第", u"卷", u"第", u"章"}},
        {u"第  章  节", {u"第", u"章", u"节"}},
        {u" 第 章 ", {u"第", u"章"}},
        {u"Chapter ", {u"Chapter"}},
        {u"卷\u3000第 章", {u"卷\u3000第", u"章"}},
        {u"第\t章 x", {u"第\t章", u"x"}},
        {u"第章", {}},
        {u"   ", {}},
        {u"第\u3000章", {}},
        {u"", {}},
    };
    for (const PatternCase& c : cases)
    {
        SCOPED_TRACE(Printable(c.keywordText));
        EXPECT_EQ(ParseHeadingPattern(c.keywordText).pieces, c.pieces);
    }
}

TEST(HeadingPatternTest, LineHoldsEveryPieceInAnyOrder)
{
    // A line is a heading when it holds every piece somewhere, adjacent or not and in either
    // order. That is why 章节目录第一页 and a sentence containing 文章 both pass.
    const HeadingPattern pattern = ParseHeadingPattern(u"第  章");
    const struct
    {
        std::u16string line;
        bool heading;
    } cases[] = {
        {u"第一章\u3000青云", true},
        {u"第一百零三章", true},
        {u"\u3000\u3000第三章\u3000决战", true},
        {u"章节目录第一页", true},
        {u"他看了第二遍文章", true},
        {u"第一回\u3000青云", false},
        {u"第一卷", false},
        {u"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Printable(c.line));
        EXPECT_EQ(IsHeadingLine(pattern, c.line), c.heading);
    }
}

TEST(HeadingPatternTest, OccurrencesMayOverlapAndComparisonIsExact)
{
    // 第一 and 一章 share the 一 in 第一章, so matches of different pieces may overlap. Letter case and
    // full-width digits are not folded, and a pattern with no pieces matches any line.
    EXPECT_TRUE(IsHeadingLine(ParseHeadingPattern(u"第一 一章"), u"第一章"));
    EXPECT_FALSE(IsHeadingLine(ParseHeadingPattern(u"Chapter "), u"CHAPTER 1"));
    EXPECT_FALSE(IsHeadingLine(ParseHeadingPattern(u"1 "), u"\uFF11")); // full-width digit
    EXPECT_TRUE(IsHeadingLine(HeadingPattern{}, u"anything"));
}

// The streaming form must agree with the whole-line test however the line is cut into chunks,
// including cuts inside a piece.
TEST(HeadingPatternTest, StreamingMatcherAgreesWithWholeLineTest)
{
    // The pieces are prefixes and suffixes of one another (aab inside aaab, ab inside ab章). A
    // partial match cut at a chunk edge has to resume correctly in the next chunk.
    const HeadingPattern pattern = ParseHeadingPattern(u"aab 第 ab章 aaab");
    const std::u16string lines[] = {u"xaaabx第ab章", u"aab第ab章aaab", u"aaab第ab章",
                                    u"aaaab第ab章",  u"第ab章aab",     u"aaxab第章ab"};
    for (const std::u16string& line : lines)
    {
        // Chunk sizes from one unit up to the whole line put a cut at every position.
        for (std::size_t chunk = 1; chunk <= line.size(); ++chunk)
        {
            SCOPED_TRACE(Printable(line) + " chunk " + std::to_string(chunk));
            StreamingHeadingMatcher matcher(pattern);
            for (std::size_t at = 0; at < line.size(); at += chunk)
            {
                // Each Feed sees only a slice, so the matcher must carry its partial-match state
                // from one call to the next.
                matcher.Feed(std::u16string_view(line).substr(at, chunk));
            }
            EXPECT_EQ(matcher.AllFound(), IsHeadingLine(pattern, line));
        }
    }
}

// Many pieces that are prefixes, suffixes and repeats of one another: the all-at-once search
// must agree with one search per piece on every line.
TEST(HeadingPatternTest, AllAtOnceSearchAgreesWithPieceByPieceSearch)
{
    // The fixed seed makes every run draw the same patterns and lines.
    std::mt19937 random(7);
    // A four-unit alphabet makes repeated and overlapping pieces frequent.
    const std::u16string alphabet = u"ab第章";
    auto randomText = [&](std::size_t maxLength)
    {
        std::u16string text(std::uniform_int_distribution<std::size_t>(1, maxLength)(random), u'a');
        for (char16_t& unit : text)
        {
            unit = alphabet[std::uniform_int_distribution<std::size_t>(0, 3)(random)];
        }
        return text;
    };
    for (int round = 0; round < 200; ++round)
    {
        HeadingPattern pattern;
        for (int i = std::uniform_int_distribution<int>(1, 12)(random); i > 0; --i)
        {
            pattern.pieces.push_back(randomText(4));
        }
        // One matcher serves 20 lines, so Matches must not carry findings from one line into the
        // next.
        StreamingHeadingMatcher matcher(pattern);
        for (int line = 0; line < 20; ++line)
        {
            const std::u16string text = randomText(24);
            ASSERT_EQ(matcher.Matches(text), IsHeadingLine(pattern, text)) << Printable(text);
        }
    }
}

// The test on a line's bytes refuses most lines before decoding them; it must still agree with
// the test on the decoded line, also where a piece's bytes occur only astride two characters,
// and for pieces of escape units or of characters the code page lacks.
TEST(HeadingPatternTest, ByteTestAgreesWithDecodedTest)
{
    std::mt19937 random(11);
    // A small fixed byte set makes random lines often contain a piece's bytes, including bytes
    // that straddle two decoded characters.
    const unsigned char alphabet[] = {0xB5, 0xDA, 0xD5, 0xC2, 'a', 0x80, 0xFF, 0x81, 0x40, 0x00};
    auto randomBytes = [&](std::size_t maxLength)
    {
        // Unlike the earlier generator, this one allows empty byte strings.
        std::string bytes(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), 'a');
        for (char& byte : bytes)
        {
            byte = static_cast<char>(alphabet[std::uniform_int_distribution<std::size_t>(
                0, sizeof alphabet - 1)(random)]);
        }
        return bytes;
    };
    auto decode = [](const std::string& bytes)
    {
        std::u16string text;
        cp936::DecodeAppend(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            text);
        return text;
    };
    const std::u16string fixedPieces[] = {u"第", u"章", u"\u0E01", u"\xB5"};
    int headings = 0;
    for (int round = 0; round < 300; ++round)
    {
        HeadingPattern pattern;
        for (int i = std::uniform_int_distribution<int>(1, 3)(random); i > 0; --i)
        {
            const std::u16string piece =
                round % 3 == 0 ? fixedPieces[std::uniform_int_distribution<int>(0, 3)(random)]
                               : decode(randomBytes(3));
            // Empty pieces and pieces containing an ASCII space are dropped, because
            // ParseHeadingPattern never produces them.
            if (!piece.empty() && piece.find(u' ') == std::u16string::npos)
            {
                pattern.pieces.push_back(piece);
            }
        }
        HeadingClassifier classifier(pattern, 15);
        for (int line = 0; line < 40; ++line)
        {
            const std::string bytes = randomBytes(24);
            const std::u16string text = decode(bytes);
            const bool expected = classifier.IsHeading(text);
            headings += expected ? 1 : 0;
            // The byte test must agree with IsHeading on the decoded text for every line, both
            // when it refuses and when it accepts.
            ASSERT_EQ(classifier.IsHeadingBytes(
                          reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                      expected)
                << Printable(text);
            if (expected)
            {
                // After a byte-level yes, the classifier also holds the decoded line, and it must
                // equal a plain decode of the same bytes.
                EXPECT_EQ(classifier.decoded(), text);
            }
        }
    }
    EXPECT_GT(headings, 100); // the cases reach both answers
}

} // namespace
} // namespace velloc
