// The keyword text's pieces and the heading-line test.
#include "engine/heading_matcher.h"
#include "engine/heading_pattern.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <random>

namespace velloc
{
namespace
{

using test::Printable;

struct PatternCase
{
    std::u16string keywordText;
    std::vector<std::u16string> pieces;
};

TEST(HeadingPatternTest, PiecesAreTheRunsBetweenAsciiSpaces)
{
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
    EXPECT_TRUE(IsHeadingLine(ParseHeadingPattern(u"第一 一章"), u"第一章"));
    EXPECT_FALSE(IsHeadingLine(ParseHeadingPattern(u"Chapter "), u"CHAPTER 1"));
    EXPECT_FALSE(IsHeadingLine(ParseHeadingPattern(u"1 "), u"\uFF11")); // full-width digit
    EXPECT_TRUE(IsHeadingLine(HeadingPattern{}, u"anything"));
}

// The streaming form must agree with the whole-line test however the line is cut into chunks,
// including cuts inside a piece.
TEST(HeadingPatternTest, StreamingMatcherAgreesWithWholeLineTest)
{
    const HeadingPattern pattern = ParseHeadingPattern(u"aab 第 ab章 aaab");
    const std::u16string lines[] = {u"xaaabx第ab章", u"aab第ab章aaab", u"aaab第ab章",
                                    u"aaaab第ab章",  u"第ab章aab",     u"aaxab第章ab"};
    for (const std::u16string& line : lines)
    {
        for (std::size_t chunk = 1; chunk <= line.size(); ++chunk)
        {
            SCOPED_TRACE(Printable(line) + " chunk " + std::to_string(chunk));
            StreamingHeadingMatcher matcher(pattern);
            for (std::size_t at = 0; at < line.size(); at += chunk)
            {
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
    std::mt19937 random(7);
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
        StreamingHeadingMatcher matcher(pattern);
        for (int line = 0; line < 20; ++line)
        {
            const std::u16string text = randomText(24);
            ASSERT_EQ(matcher.Matches(text), IsHeadingLine(pattern, text)) << Printable(text);
        }
    }
}

} // namespace
} // namespace velloc
