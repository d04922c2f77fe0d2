// Expression rules as reader apps write them: look-behinds of varying length, look-behinds that
// expect the line end before a heading, the JIT's stack, Chinese reasons; and every enabled rule
// of the reader app's published rules file against a multiline match over the whole text.
#include "engine/heading/expression_rule.h"
#include "engine/heading/heading_classifier.h"
#include "engine/heading/rule_file.h"
#include "engine/run/chapter_listing.h"
#include "engine/run/source_encoding.h"
#include "engine/run/split_run.h"
#include "engine/text/encoding_detection.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#ifdef VELLOC_HAVE_PCRE2
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>
#endif

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::FakeHost;
using test::Printable;
using test::TempFolder;
using test::WriteFileBytes;

std::unique_ptr<HeadingRule> Rule(std::u16string_view expression)
{
    ExpressionError error;
    std::unique_ptr<HeadingRule> rule = MakeExpressionRule(expression, error);
    EXPECT_TRUE(rule) << Printable(std::u16string(expression)) << ": " << Printable(error.message);
    return rule;
}

// PCRE2 10.42 refuses a look-behind whose branches vary in length; these are the ones reader
// apps' rules use, and what 10.43, which takes them, finds with them.
TEST(ExpressionRuleTest, LookBehindsOfVaryingLengthMatchAsTheyMean)
{
    if (!HaveExpressionRules())
    {
        GTEST_SKIP() << "built without PCRE2";
    }
    const struct
    {
        std::u16string_view expression;
        std::u16string_view line;
        bool heading;
    } cases[] = {
        // May match nothing: always holds.
        {u"(?<=[\\s　]{0,4})(?:[☆★].{1,30})[ 　]{0,4}$", u"★ 第一卷", true},
        {u"(?<=[\\s　]{0,4})(?:[☆★].{1,30})[ 　]{0,4}$", u"　　★ 第一卷", true},
        {u"(?<=[\\s　]{0,4})(?:[☆★].{1,30})[ 　]{0,4}$", u"第一卷", false},
        {u"(?<=[ 　\\t]{0,4})(?:.{0,15}分[页节章段]阅读[-_ "
         u"]|第\\s{0,4}[\\d]{1,6}\\s{0,4}[页节]).{0,30}$",
         u"第12节 夜", true},
        // Bounded repeats become branches of each length.
        {u"(?<=\\={3,6})序", u"===序", true},
        {u"(?<=\\={3,6})序", u"==序", false},
        {u"(?<=ab{1,2}c)d", u"abbcd", true},
        {u"(?<=ab{1,2}c)d", u"acd", false},
        {u"(?<=(?:甲|乙乙)?)丙", u"丙", true},
        {u"(?<=^(?:第|卷){1,2})一", u"卷第一", true},
        {u"(?<=^(?:第|卷){1,2})一", u"章第一", false},
        // A negative one that may match nothing never holds.
        {u"(?<!x{0,2})章", u"章", false},
        {u"(?<![甲乙]{1,2})章", u"丙章", true},
        {u"(?<![甲乙]{1,2})章", u"乙章", false},
        // A class holding ")" or "(" is one character, not a group.
        {u"(?<=[()]{1,2})章", u"(章", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Printable(std::u16string(c.expression)) + " on " +
                     Printable(std::u16string(c.line)));
        const std::unique_ptr<HeadingRule> rule = Rule(c.expression);
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->Classify(c.line) == HeadingKind::Chapter, c.heading);
    }

    // What cannot be bounded stays refused, with the reason in Chinese.
    for (const std::u16string_view refused : {u"(?<=a+)b", u"(?<=(a){1,2})b", u"(?<=a{2,})b"})
    {
        SCOPED_TRACE(Printable(std::u16string(refused)));
        ExpressionError error;
        EXPECT_FALSE(MakeExpressionRule(refused, error));
        EXPECT_NE(error.message.find(u"向后查找"), std::u16string::npos)
            << Printable(error.message);
    }
}

// A rule that looks behind a heading for a blank sees the line end before the line, as in a
// match over the whole text; ^ and $ keep their meaning at the line's ends.
TEST(ExpressionRuleTest, LookBehindSeesTheLineEndBeforeTheLine)
{
    if (!HaveExpressionRules())
    {
        GTEST_SKIP() << "built without PCRE2";
    }
    const std::unique_ptr<HeadingRule> blank = Rule(u"(?<=[　\\s])第[一二三]章.{0,30}$");
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->Classify(u"第一章 山边小村"), HeadingKind::Chapter);
    EXPECT_EQ(blank->Classify(u"　　第二章 青牛镇"), HeadingKind::Chapter);
    EXPECT_EQ(blank->Classify(u"他读到第三章"), HeadingKind::None);

    const std::unique_ptr<HeadingRule> other = Rule(u"(?<=卷)第一章");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Classify(u"第一章"), HeadingKind::None);
    EXPECT_EQ(other->Classify(u"卷第一章"), HeadingKind::Chapter);

    const std::unique_ptr<HeadingRule> anchored = Rule(u"(?<=\\s)^第一章$");
    ASSERT_TRUE(anchored);
    EXPECT_EQ(anchored->Classify(u"第一章"), HeadingKind::Chapter);
    EXPECT_EQ(anchored->Classify(u" 第一章"), HeadingKind::None);

    // \A still means the line's start.
    const std::unique_ptr<HeadingRule> start = Rule(u"\\A(?<!x)第一章");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Classify(u"第一章"), HeadingKind::Chapter);
}

// With the JIT, a long heading ran out of the JIT's stack and was quietly no heading (neither
// matched nor counted as undecided): the interpreter decides it under the same step limits.
TEST(ExpressionRuleTest, LineBeyondTheJitStackIsDecided)
{
    if (!HaveExpressionRules())
    {
        GTEST_SKIP() << "built without PCRE2";
    }
    const std::unique_ptr<HeadingRule> rule = Rule(u"^第\\d+章 (a|b)*$");
    ASSERT_TRUE(rule);
    std::u16string line = u"第1章 ";
    while (line.size() < 2004)
    {
        line += u"ab";
    }
    EXPECT_EQ(rule->Classify(line), HeadingKind::Chapter);
    EXPECT_FALSE(rule->LastUndecided());
    line += u"c";
    EXPECT_EQ(rule->Classify(line), HeadingKind::None);
}

// The reasons are ours, in Chinese, with the place PCRE2 names.
// A line longer than the units a rule is handed whole (possible only with a huge limit) is
// judged on its start: a match found there is one in the whole line, a match that reached the
// start's end ($, a repeat, a character wanted there) or that could start beyond it (an
// expression not anchored at the line's start) leaves the line undecided, counted apart
// from the lines over the step limit. The answer is the same for the line decoded whole (from
// one block) and fed in pieces (read again past a block), and the same as on the whole line
// wherever the start decides it.
TEST(ExpressionRuleTest, LineBeyondTheWindowIsJudgedOnItsStart)
{
    if (!HaveExpressionRules())
    {
        GTEST_SKIP() << "built without PCRE2";
    }
    enum Answer
    {
        None,
        Heading,
        Undecided
    };
    const std::u16string body(kRuleWindowUnits + 70000, u'x');
    const struct
    {
        std::u16string_view expression;
        std::u16string line;
        Answer answer;
    } cases[] = {
        {u"^第一章", u"第一章" + body, Heading},
        {u"(?<=\\n)第一章", u"第一章" + body, Heading}, // the line end before it is seen
        {u"^第\\S章$", u"第一章" + body, None},         // $ fails within the start
        {u"^第一章x+$", u"第一章" + body, Undecided},   // the repeat runs to the start's end
        {u"完$", u"第一章" + body + u"完", Undecided},  // the end is not seen
        {u"第二章", u"第一章" + body, Undecided},       // it may start beyond the start
        {u".*第二章", u"第一章" + body, Undecided},     // and .* runs to the start's end
        {u"^第二章", u"第一章" + body, None},           // but ^ or \A only at the line's start
        {u"\\A第二章", u"第一章" + body, None},
        {u"^第一章\\b", u"第一章" + body, None}, // 第一章x: no boundary, seen at once
        {u"^第一章", u"第一章", Heading},        // a short line, as ever
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(Printable(std::u16string(one.expression)));
        std::unique_ptr<HeadingRule> rule = Rule(one.expression);
        ASSERT_TRUE(rule);
        HeadingClassifier classifier(*rule, Cp936Decoder(),
                                     std::numeric_limits<std::int32_t>::max());
        const bool whole = classifier.IsHeading(one.line, 7);
        classifier.BeginLine(8);
        constexpr std::size_t kPiece = 65536;
        for (std::size_t at = 0; at < one.line.size(); at += kPiece)
        {
            ASSERT_TRUE(classifier.FeedLine(std::u16string_view(one.line).substr(at, kPiece)));
        }
        const bool pieces = classifier.FinishLine();
        EXPECT_EQ(whole, one.answer == Heading);
        EXPECT_EQ(pieces, one.answer == Heading);
        EXPECT_EQ(classifier.lineStart(), std::u16string_view(one.line).substr(0, 30));
        const HeadingClassifier::Undecided& undecided = classifier.undecided();
        EXPECT_EQ(undecided.count, 0);
        EXPECT_EQ(undecided.beyondWindow, one.answer == Undecided ? 2 : 0);
        if (one.answer == Undecided)
        {
            EXPECT_EQ(undecided.firstBeyondLine, 7);
            EXPECT_EQ(undecided.firstBeyondText, one.line.substr(0, 30));
        }
    }
}

TEST(ExpressionRuleTest, RefusalsGiveChineseReasons)
{
    if (!HaveExpressionRules())
    {
        GTEST_SKIP() << "built without PCRE2";
    }
    const struct
    {
        std::u16string_view expression;
        std::u16string_view says;
        std::int64_t offset;
    } cases[] = {
        {u"第(", u"右括号", 2},         {u"第)", u"左括号", 1},   {u"[第", u"字符集合", 2},
        {u"第{3,2}章", u"重复次数", 5}, {u"*章", u"重复符号", 0}, {u"章\\", u"反斜杠", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Printable(std::u16string(c.expression)));
        ExpressionError error;
        EXPECT_FALSE(MakeExpressionRule(c.expression, error));
        EXPECT_NE(error.message.find(c.says), std::u16string::npos) << Printable(error.message);
        EXPECT_EQ(error.message.find(u"missing"), std::u16string::npos);
        EXPECT_EQ(error.offset, c.offset);
    }
}

// A rules file's faults are named in Chinese by the field and the place, not in the JSON
// reader's English.
TEST(RuleFileTest, ReasonsNameTheFieldAndThePlace)
{
    const struct
    {
        const char* text;
        std::u16string_view says;
    } cases[] = {
        {"[{\"name\": \"a\"}]", u"第 1 条规则缺少字段 \"rule\""},
        {"[{\"rule\": \"a\"}]", u"第 1 条规则缺少字段 \"name\""},
        {"[{\"name\": \"a\", \"rule\": \"b\"}, {\"name\": 1, \"rule\": \"b\"}]",
         u"第 2 条规则的字段 \"name\" 不是字符串"},
        {"[{\"name\": \"a\", \"rule\": \"b\", \"enable\": \"yes\"}]",
         u"第 1 条规则（a）的字段 \"enable\" 既不是 true 也不是 false"},
        {"[\n  {\"name\": \"\xE7\xAB\xA0\", \"rule\": x}]", u"第 2 行第 25 列不是有效的 JSON"},
        {"[{\"name\": \"a\",", u"意外结束"},
        {"{\"name\": \"a\", \"rule\": \"b\"}", u"JSON 数组"},
        {"[1]", u"第 1 条规则不是 JSON 对象"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::u16string error;
        EXPECT_FALSE(ParseRuleFile(c.text, error));
        EXPECT_NE(error.find(c.says), std::u16string::npos) << Printable(error);
        EXPECT_EQ(error.find(u"json"), std::u16string::npos) << Printable(error);
    }
}

// A rule with an empty expression matched every line, so a file holding one made every line a
// heading: it is skipped and named. A file whose chosen rules are all empty is refused, and a
// rule that does not compile is named with its file.
TEST(RuleFileTest, EmptyRuleIsSkippedAndNamedAndBadRuleIsNamed)
{
    if (!HaveExpressionRules())
    {
        GTEST_SKIP() << "built without PCRE2";
    }
    TempFolder folder;
    WriteFileBytes(folder.path() / "n.txt", "\xB5\xDA\xD2\xBB\xD5\xC2\n" // 第一章
                                            "\xD5\xFD\xCE\xC4\n"         // 正文
                                            "\xB5\xDA\xB6\xFE\xD5\xC2\n" // 第二章
                                            "\xD5\xFD\xCE\xC4\n");       // 正文
    const auto list = [&](const std::string& rules, const std::u16string& name)
    {
        WriteFileBytes(folder.path() / "r.json", rules);
        SplitOptions options;
        options.rulesFile = folder.U16("r.json");
        options.ruleName = name;
        FakeHost host;
        const ChapterListing listing =
            ListChapters({u"第 章", folder.U16("n.txt"), 30}, options, host);
        return std::make_pair(listing, host.messages.empty() ? u"" : host.messages.back().text);
    };

    const auto [listing, message] =
        list("[{\"name\": \"default\", \"rule\": \"\"}, "
             "{\"name\": \"chapters\", \"rule\": \"^\xE7\xAC\xAC.\xE7\xAB\xA0\"}]", // ^第.章
             u"");
    EXPECT_EQ(listing.status, SplitStatus::Completed);
    EXPECT_EQ(listing.rows.size(), 2u);
    EXPECT_NE(message.find(u"规则 “default” 的 \"rule\" 是空的，没有使用"), std::u16string::npos)
        << Printable(message);
    SplitOptions options;
    options.rulesFile = folder.U16("r.json");
    FakeHost splitHost;
    const SplitOutcome split = RunSplit({u"第 章", folder.U16("n.txt"), 30}, options, splitHost);
    EXPECT_EQ(split.chaptersWritten, 2);
    ASSERT_FALSE(splitHost.messages.empty());
    EXPECT_NE(splitHost.messages.back().text.find(u"规则 “default” 的 \"rule\" 是空的"),
              std::u16string::npos)
        << Printable(splitHost.messages.back().text);

    for (const auto& [rules, name] :
         {std::pair<std::string, std::u16string>{"[{\"name\": \"default\", \"rule\": \"\"}]", u""},
          {"[{\"name\": \"default\", \"rule\": \"\"}, {\"name\": \"b\", \"rule\": \"x\"}]",
           u"default"}})
    {
        const auto [refused, why] = list(rules, name);
        EXPECT_EQ(refused.status, SplitStatus::Refused);
        EXPECT_NE(why.find(u"“default” 的 \"rule\" 是空的"), std::u16string::npos)
            << Printable(why);
    }

    const auto [bad, reason] = list("[{\"name\": \"broken\", \"rule\": \"(\"}]", u"");
    EXPECT_EQ(bad.status, SplitStatus::Refused);
    EXPECT_NE(reason.find(u"里的规则“broken”的 \"rule\" 不对"), std::u16string::npos)
        << Printable(reason);
    EXPECT_NE(reason.find(u"右括号"), std::u16string::npos) << Printable(reason);
}

#ifdef VELLOC_HAVE_PCRE2

// The lines (from 1) at which a multiline match of `expression` over the whole text starts,
// each match after the one before, as reader apps find headings. The text is given a line feed
// before its first line, the one every line has before it under the rule. Line ends are LF and
// CR LF; a CR before LF is no part of a line, as in the split.
std::optional<std::set<std::int64_t>> WholeTextLines(std::u16string_view expression,
                                                     const std::u16string& text)
{
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    pcre2_code* compiled = pcre2_compile(
        reinterpret_cast<PCRE2_SPTR16>(expression.data()), expression.size(),
        PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_MULTILINE, &code, &offset, context);
    pcre2_compile_context_free(context);
    if (compiled == nullptr)
    {
        return std::nullopt;
    }
    const std::u16string subject = u"\n" + text;
    std::vector<std::size_t> lineStarts; // the offsets of the text's lines in `subject`
    for (std::size_t i = 0; i < subject.size(); ++i)
    {
        if (subject[i] == u'\n')
        {
            lineStarts.push_back(i + 1);
        }
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled, nullptr);
    std::set<std::int64_t> lines;
    std::size_t at = 1;
    while (at <= subject.size() &&
           pcre2_match(compiled, reinterpret_cast<PCRE2_SPTR16>(subject.data()), subject.size(), at,
                       0, data, nullptr) >= 0)
    {
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
        const auto line =
            std::upper_bound(lineStarts.begin(), lineStarts.end(), vector[0]) - lineStarts.begin();
        lines.insert(line);
        at = vector[1] > vector[0] ? vector[1] : vector[0] + 1;
    }
    pcre2_match_data_free(data);
    pcre2_code_free(compiled);
    return lines;
}

// The same expression with every look-behind that may match nothing (`(?<=[…]{0,n})`, which
// PCRE2 10.42 refuses) taken out: such a look-behind always holds.
std::u16string WithoutEmptyLookBehinds(const std::u16string& expression)
{
    const std::string narrow(expression.begin(), expression.end()); // the ASCII parts suffice
    std::u16string out;
    const std::basic_regex<char> emptyOne(R"(\(\?<=\[[^\]]*\]\{0,[0-9]+\}\))");
    std::size_t at = 0;
    for (std::sregex_iterator it(narrow.begin(), narrow.end(), emptyOne), end; it != end; ++it)
    {
        const auto from = static_cast<std::size_t>(it->position());
        out += expression.substr(at, from - at);
        at = from + static_cast<std::size_t>(it->length());
    }
    return out + expression.substr(at);
}

// Every enabled rule of the reader app's rules file, as published, compiles and finds on every
// text of the development set the lines a multiline match over the whole text finds. Until
// this held, the file was refused whole (two rules look behind for {0,4} blanks), and six rules
// that look behind for a blank before 第 found no heading at the start of a line.
TEST(ExpressionRuleTest, ReaderAppRulesFindWhatAMatchOverTheWholeTextFinds)
{
    if (!HaveExpressionRules())
    {
        GTEST_SKIP() << "built without PCRE2";
    }
    const fs::path shared = VELLOC_NOVELS_DIR;
    if (!fs::is_directory(shared / "texts") || !fs::exists(shared / "rules/legado-txtTocRule.json"))
    {
        GTEST_SKIP() << "the development set is not at " << shared;
    }
    std::u16string error;
    const std::optional<std::vector<NamedRule>> rules =
        ParseRuleFile(test::ReadFileBytes(shared / "rules/legado-txtTocRule.json"), error);
    ASSERT_TRUE(rules) << Printable(error);
    std::vector<fs::path> texts;
    for (const auto& entry : fs::directory_iterator(shared / "texts"))
    {
        texts.push_back(entry.path());
    }
    std::sort(texts.begin(), texts.end());
    ASSERT_FALSE(texts.empty());
    std::int64_t compared = 0;
    std::int64_t atLineStart = 0; // headings found by a look-behind at the start of a line
    for (const fs::path& path : texts)
    {
        const std::string bytes = test::ReadFileBytes(path);
        const SourceEncoding encoding = DetectEncoding(bytes).front().encoding;
        const Decoder& decoder = DecoderFor(encoding);
        const std::string_view mark = ByteOrderMark(encoding);
        const std::string_view body = std::string_view(bytes).substr(
            bytes.compare(0, mark.size(), mark) == 0 && !mark.empty() ? mark.size() : 0);
        std::u16string text(body.size() + 1, u'\0');
        text.resize(decoder.Decode(reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                                   text.data()));
        std::vector<std::u16string_view> lines;
        for (std::size_t start = 0; start <= text.size();)
        {
            std::size_t end = text.find(u'\n', start);
            end = end == std::u16string::npos ? text.size() : end;
            std::u16string_view line(text.data() + start, end - start);
            if (!line.empty() && line.back() == u'\r')
            {
                line.remove_suffix(1);
            }
            lines.push_back(line);
            start = end + 1;
        }
        for (const NamedRule& named : *rules)
        {
            if (!named.enable || named.rule.empty())
            {
                continue;
            }
            SCOPED_TRACE(path.filename().string() + ", rule " + Printable(named.name));
            const std::unique_ptr<HeadingRule> rule = Rule(named.rule);
            ASSERT_TRUE(rule);
            std::set<std::int64_t> found;
            for (std::size_t i = 0; i < lines.size(); ++i)
            {
                if (rule->Classify(lines[i]) == HeadingKind::Chapter)
                {
                    found.insert(static_cast<std::int64_t>(i + 1));
                    const bool looksBehind = named.rule.rfind(u"(?<=", 0) == 0;
                    const std::u16string_view line = lines[i];
                    atLineStart += looksBehind && !line.empty() && line[0] != u' ' &&
                                           line[0] != u'\t' && line[0] != u'　'
                                       ? 1
                                       : 0;
                }
            }
            const std::optional<std::set<std::int64_t>> whole =
                WholeTextLines(WithoutEmptyLookBehinds(named.rule), text);
            ASSERT_TRUE(whole);
            EXPECT_EQ(found, *whole);
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_GT(atLineStart, 0) << "no case of a look-behind at the start of a line was seen";
}

#endif

} // namespace
} // namespace velloc
