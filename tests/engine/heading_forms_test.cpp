// The readings of a heading's text: its number, whether it reads like a sentence, the section
// words, expression rules and rules files.
#include "engine/heading/chapter_number.h"
#include "engine/heading/expression_rule.h"
#include "engine/heading/rule_file.h"
#include "engine/heading/section_heading_rule.h"
#include "engine/heading/sentence_test.h"
#include "tests/support/fake_host.h"
#include "tests/support/planted_novel.h"

#include <gtest/gtest.h>

namespace velloc
{
namespace
{

using test::Printable;

// The table mixes Arabic digits with leading zeros, full-width digits, Chinese numerals with
// units, digit-by-digit 〇 forms and financial characters. For example, 一百零五 reads as 1×100 plus 5,
// or 105, with 零 only marking the skipped tens. The last five cases must give no value: an empty
// text, a bare unit, units in the wrong order, two digits before one unit, and a trailing letter.
TEST(ChapterNumberTest, NumeralsOfEveryForm)
{
    struct Case
    {
        const char16_t* text;
        // The -1 lets one column hold both outcomes, since the check below compares through
        // value_or(-1).
        std::int64_t value; // -1: none
    };
    const Case cases[] = {
        {u"12", 12},          {u"0012", 12},      {u"１２", 12},
        {u"十", 10},          {u"十二", 12},      {u"二十", 20},
        {u"一百零五", 105},   {u"一百一十", 110}, {u"两千零一十二", 2012},
        {u"三万五千", 35000}, {u"一〇二", 102},   {u"〇〇七", 7},
        {u"壹佰零贰", 102},   {u"叁拾", 30},      {u"玖仟玖佰玖拾玖", 9999},
        {u"一万零一", 10001}, {u"", -1},          {u"万", -1},
        {u"十百", -1},        {u"三四十", -1},    {u"12a", -1},
    };
    for (const Case& c : cases)
    {
        // Without the trace, a failure inside the loop would not say which table entry broke.
        SCOPED_TRACE(Printable(c.text));
        const std::optional<std::int64_t> value = ParseNumeral(c.text);
        EXPECT_EQ(value.value_or(-1), c.value);
    }
}

// The test generator writes numerals its own way; every one must read back.
TEST(ChapterNumberTest, EveryNumeralBelowTenThousandReadsBack)
{
    // All 10000 values are tried in both the plain and the financial style, so 20000 round trips
    // in all. ASSERT stops at the first mismatch instead of printing thousands.
    for (std::int64_t n = 0; n < 10000; ++n)
    {
        for (const bool financial : {false, true})
        {
            const std::u16string numeral = test::ChineseNumeral(n, financial);
            ASSERT_EQ(ParseNumeral(numeral).value_or(-1), n) << Printable(numeral);
        }
    }
}

// The number returned is the chapter's, not the volume's: 第二卷 第三章 gives 3, while 第二卷 alone gives
// none even though NamesVolume is true. Section words such as 序章 and 番外一 give no number. Leading
// full-width spaces and spaces inside 第 0012 章 do not stop the reading.
TEST(ChapterNumberTest, TheNumberOfAHeading)
{
    struct Case
    {
        const char16_t* heading;
        std::int64_t number; // -1: none
        bool volume;
    };
    const Case cases[] = {
        {u"第十二章 风起", 12, false},    {u"　　第 0012 章", 12, false},
        {u"第二卷 第三章 归来", 3, true}, {u"第二卷", -1, true},
        {u"卷三 第一百回", 100, true},    {u"第五节", 5, false},
        {u"Chapter 17: Home", 17, false}, {u"【12】夜", 12, false},
        {u"序章 山雨", -1, false},        {u"番外一", -1, false},
        {u"第壹佰零贰章", 102, false},    {u"第二部 第１章", 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Printable(c.heading));
        EXPECT_EQ(ReadChapterNumber(c.heading).value_or(-1), c.number);
        EXPECT_EQ(NamesVolume(c.heading), c.volume);
    }
}

// With keywords 第 and 章, a heading with a spaced title is not a sentence. A line counts as a
// sentence if it ends in sentence punctuation or an ellipsis, opens with a quotation mark, or runs
// on straight after the keyword (节选, 程序). It also counts if the keyword sits deep in a long
// clause, even without punctuation. 第五章 节日 is not a sentence because the space cuts 节 off from 章.
TEST(SentenceTestTest, SentencesDialogueAndRunOnWords)
{
    const HeadingPattern keywords = ParseHeadingPattern(u"第  章");
    struct Case
    {
        const char16_t* line;
        bool sentence;
    };
    const Case cases[] = {
        {u"第一章 山村", false},
        {u"　第一章　山村　", false},
        {u"正文 第十二章 风起", false},
        {u"第三章 谁？", true}, // a title that asks reads as a sentence too: a known limit
        {u"他翻到第十二章，停住了。", true},
        {u"你看到第三章了吗？", true},
        {u"“第三章在哪里", true},
        {u"「第三章」", true},
        {u"第一章 出发…", true},
        {u"他说他昨天晚上看完了第三章", true},
        {u"第三章节选", true},
        {u"第三章程序", true},
        {u"第五章 节日", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Printable(c.line));
        EXPECT_EQ(ReadsLikeSentence(c.line, keywords), c.sentence);
    }
    // The run-on words belong to the keyword's last character: 第五回合 with 第 回.
    EXPECT_TRUE(ReadsLikeSentence(u"第五回合", ParseHeadingPattern(u"第  回")));
    // Under 第 章, the 回 in the line is not a keyword, so 合 is never checked as a run-on word.
    EXPECT_FALSE(ReadsLikeSentence(u"第五回合", ParseHeadingPattern(u"第  章")));
}

// A line is a heading when a section word starts it and ends the line or is followed by a space,
// colon, bracket, number or 篇. A leading full-width space or an opening bracket before the word is
// allowed. Lines where the word grows into a longer word (后记得, 序幕, 前言不搭) or appears later in the
// line are refused.
TEST(SectionHeadingRuleTest, SectionWordsStartingAShortLine)
{
    SectionHeadingRule rule;
    struct Case
    {
        const char16_t* line;
        bool heading;
    };
    const Case cases[] = {
        {u"序章", true},        {u"序章 山雨", true},
        {u"　楔子", true},      {u"【番外】师兄", true},
        {u"番外一 师兄", true}, {u"番外篇", true},
        {u"尾声：归来", true},  {u"完本感言", true},
        {u"[后记]", true},      {u"序", true},
        {u"序 一", true},       {u"后记得他说过", false},
        {u"序幕拉开", false},   {u"前言不搭后语", false},
        {u"他写了后记", false}, {u"引子里的故事", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Printable(c.line));
        // Only heading versus none is checked here, not which kind is returned.
        EXPECT_EQ(rule.Classify(c.line) != HeadingKind::None, c.heading);
    }
}

TEST(ExpressionRuleTest, MatchesLookAheadsAndRefusals)
{
    // Builds without the expression library cannot make these rules, so the test is skipped rather
    // than failed.
    if (!HaveExpressionRules())
    {
        GTEST_SKIP() << "built without PCRE2";
    }
    ExpressionError error;
    const std::unique_ptr<HeadingRule> rule =
        MakeExpressionRule(u"^\\s*第[0-9一二三四五六七八九十百千]+[章回](?![节合])", error);
    ASSERT_TRUE(rule) << Printable(error.message);
    // Any match is reported as a chapter. The \s lets the full-width space before 第3回 through, and
    // the look-ahead refuses 节 or 合 after the keyword.
    EXPECT_EQ(rule->Classify(u"第十二章 风起"), HeadingKind::Chapter);
    EXPECT_EQ(rule->Classify(u"　第3回"), HeadingKind::Chapter);
    EXPECT_EQ(rule->Classify(u"第三章节选"), HeadingKind::None);
    EXPECT_EQ(rule->Classify(u"他到了第三章"), HeadingKind::None);
    // An undecodable byte is held as a lone surrogate: no error, just no match there.
    const char16_t escaped[] = {u'第', u'一', u'章', 0xDC81, 0};
    EXPECT_EQ(rule->Classify(escaped), HeadingKind::Chapter);
    // A normal match or miss leaves the rule decided.
    EXPECT_FALSE(rule->LastUndecided());

    EXPECT_FALSE(MakeExpressionRule(u"第(", error));
    EXPECT_FALSE(error.message.empty());
    // The error offset counts UTF-16 units, so 2 is the end of the two-unit pattern where the
    // unclosed group is found.
    EXPECT_EQ(error.offset, 2);
}

// An expression that backtracks without end is stopped by the step limit and said to be
// undecided, not taken as a quiet "no".
TEST(ExpressionRuleTest, CatastrophicBacktrackingIsStoppedAndUndecided)
{
    if (!HaveExpressionRules())
    {
        GTEST_SKIP() << "built without PCRE2";
    }
    ExpressionError error;
    // With 29 a's followed by b, every way of splitting the a's into a and aa must be tried before
    // the match fails. The number of splits grows like the Fibonacci numbers.
    const std::unique_ptr<HeadingRule> rule = MakeExpressionRule(u"^(a|aa)+$", error);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->Classify(u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab"), HeadingKind::None); // 30 units
    EXPECT_TRUE(rule->LastUndecided());
    // The same rule object is reused, and the undecided flag is reset on each call, so the earlier
    // step-limit stop does not linger.
    EXPECT_EQ(rule->Classify(u"aaaa"), HeadingKind::Chapter);
    EXPECT_FALSE(rule->LastUndecided());
}

TEST(RuleFileTest, ReaderAppShapeAndItsErrors)
{
    std::u16string error;
    // The extra keys id and serialNumber are ignored, and a missing enable defaults to true.
    const std::optional<std::vector<NamedRule>> rules = ParseRuleFile(
        "\xEF\xBB\xBF[{\"id\": 1, \"name\": \"\xE7\xAB\xA0\", \"rule\": \"^第.+章\", "
        "\"enable\": false, \"serialNumber\": 0}, {\"name\": \"b\", \"rule\": \"x\"}]",
        error);
    ASSERT_TRUE(rules) << Printable(error);
    ASSERT_EQ(rules->size(), 2u);
    EXPECT_EQ((*rules)[0].name, u"章");
    EXPECT_EQ((*rules)[0].rule, u"^第.+章");
    EXPECT_FALSE((*rules)[0].enable);
    EXPECT_TRUE((*rules)[1].enable);

    // Each bad input fails a different check: empty text, an unclosed array, an object instead of
    // an array, a non-object element, a missing rule, a name that is not a string, an enable that
    // is not a boolean, and an unrepresentable number.
    for (const char* bad : {"", "[", "{\"name\": \"a\", \"rule\": \"b\"}", "[1]",
                            "[{\"name\": \"a\"}]", "[{\"name\": 1, \"rule\": \"b\"}]",
                            "[{\"name\": \"a\", \"rule\": \"b\", \"enable\": \"yes\"}]",
                            // a number no double holds: it ended the process (the fuzzer's find)
                            "[[999E99999999999999999999]]"})
    {
        SCOPED_TRACE(bad);
        // The message is cleared first so that one left by an earlier case cannot satisfy the
        // non-empty check.
        error.clear();
        EXPECT_FALSE(ParseRuleFile(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace velloc
