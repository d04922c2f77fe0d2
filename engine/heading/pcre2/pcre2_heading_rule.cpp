// Expression rules with PCRE2 in its 16-bit mode, on the decoded line as it is (escape units of
// undecodable bytes are invalid UTF-16, which PCRE2 is told to step over). Character classes
// are Unicode's (\s holds the ideographic space U+3000, \d the full-width digits), as the
// Chinese text of a novel needs.
//
// Reader apps match their rules over the whole text with ^ and $ at every line, so their rules
// assume two things a line alone does not give: a look-behind sees the line end before the
// line (`(?<=[　\s])第…` finds a heading at the start of a line), and a look-behind may vary in
// length within a bound (`(?<=[\s　]{0,4})`), which PCRE2 accepts from 10.43 on. Here each line
// is matched in multiline mode with a line feed before it, from just after that line feed, so
// that a look-behind sees it; and a look-behind that 10.42 refuses as not of fixed length is
// rewritten into the form it accepts: each way of repeating a bounded repeat becomes a branch
// of its own (`(?<=X{1,3})` is `(?<=X|X{2}|X{3})`), and one that may match nothing is always
// true (a negative one always false). The rewrite, not a newer PCRE2 built from source: Debian
// 12 and the Windows build both have 10.42, a library of our own would be one more to keep
// patched, and the rewrite gives the same matches as 10.43 on every look-behind 10.43 takes
// whose repeats stay under the bound below.
#define PCRE2_CODE_UNIT_WIDTH 16
#include "engine/heading/expression_rule.h"

#include <pcre2.h>

#include <optional>
#include <string>
#include <vector>

namespace velloc
{
namespace
{

// Steps and backtracking depth one match may take. A rule real novels use decides a heading
// line in a few hundred steps; an expression that backtracks without end on a 30-unit line
// stops here within about a millisecond.
constexpr std::uint32_t kMatchLimit = 100'000;
constexpr std::uint32_t kDepthLimit = 10'000;

// The branches one rewritten look-behind may have: {0,4} makes 5, {3,6} makes 4; a look-behind
// that would need more stays as written and is refused with PCRE2's reason.
constexpr std::size_t kMaxLookBehindBranches = 256;

std::u16string Number(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Chinese reasons for the compile errors people make; the rest by number.
std::u16string ErrorText(int code)
{
    switch (code)
    {
    case PCRE2_ERROR_END_BACKSLASH:
        return u"表达式以单独的反斜杠 \\ 结尾";
    case PCRE2_ERROR_UNKNOWN_ESCAPE:
    case PCRE2_ERROR_UNSUPPORTED_ESCAPE_SEQUENCE:
        return u"不认识的转义序列（反斜杠 \\ 后面的字符）";
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
        return u"重复次数 {m,n} 里 m 比 n 大";
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
        return u"重复次数太大";
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
        return u"字符集合 [ 缺少对应的 ]";
    case PCRE2_ERROR_ESCAPE_INVALID_IN_CLASS:
        return u"字符集合 […] 里不能用这个转义序列";
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
    case PCRE2_ERROR_CLASS_INVALID_RANGE:
        return u"字符集合 […] 里的范围不对（前面的字符要比后面的小）";
    case PCRE2_ERROR_QUANTIFIER_INVALID:
        return u"重复符号（* + ? {m,n}）前面没有可以重复的内容";
    case PCRE2_ERROR_INVALID_AFTER_PARENS_QUERY:
        return u"“(?” 后面的字符不认识";
    case PCRE2_ERROR_POSIX_CLASS_NOT_IN_CLASS:
        return u"[:name:] 只能写在字符集合 […] 里面";
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
        return u"左括号 ( 缺少对应的右括号 )";
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
        return u"右括号 ) 没有对应的左括号 (";
    case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
    case PCRE2_ERROR_ZERO_RELATIVE_REFERENCE:
    case PCRE2_ERROR_BAD_RELATIVE_REFERENCE:
        return u"引用了不存在的分组";
    case PCRE2_ERROR_MISSING_COMMENT_CLOSING:
        return u"注释 (?# 缺少右括号 )";
    case PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP:
    case PCRE2_ERROR_PARENTHESES_STACK_CHECK:
        return u"括号嵌套太深";
    case PCRE2_ERROR_PATTERN_TOO_LARGE:
    case PCRE2_ERROR_HEAP_FAILED:
        return u"表达式太大";
    case PCRE2_ERROR_LOOKBEHIND_NOT_FIXED_LENGTH:
        return u"向后查找 (?<=…) 或 (?<!…) 的长度不固定，而且无法改写成固定长度的几个分支"
               u"（重复次数要有上限，分支不能太多，里面不能有捕获分组）";
    case PCRE2_ERROR_LOOKBEHIND_TOO_COMPLICATED:
        return u"向后查找 (?<=…) 或 (?<!…) 太复杂";
    case PCRE2_ERROR_UNKNOWN_POSIX_CLASS:
        return u"不认识的字符类名 [:name:]";
    case PCRE2_ERROR_CODE_POINT_TOO_BIG:
    case PCRE2_ERROR_UNICODE_DISALLOWED_CODE_POINT:
        return u"字符编码超出了 Unicode 的范围";
    case PCRE2_ERROR_MISSING_NAME_TERMINATOR:
        return u"分组名称缺少结尾的 > 或 '";
    case PCRE2_ERROR_DUPLICATE_SUBPATTERN_NAME:
        return u"两个分组用了同一个名称";
    case PCRE2_ERROR_INVALID_SUBPATTERN_NAME:
    case PCRE2_ERROR_SUBPATTERN_NAME_EXPECTED:
        return u"分组名称不对";
    case PCRE2_ERROR_MALFORMED_UNICODE_PROPERTY:
    case PCRE2_ERROR_UNKNOWN_UNICODE_PROPERTY:
        return u"不认识的 Unicode 属性 \\p{…}";
    case PCRE2_ERROR_INVALID_HEXADECIMAL:
    case PCRE2_ERROR_MISSING_OCTAL_OR_HEX_DIGITS:
    case PCRE2_ERROR_INVALID_OCTAL:
        return u"\\x 或 \\o 后面的数字不对";
    case PCRE2_ERROR_VERB_UNKNOWN:
        return u"不认识的 (*…) 指令";
    default:
        break;
    }
    return u"表达式无法编译（PCRE2 错误 " + Number(code) + u"）";
}

// One way a piece of a look-behind can match: its text (one atom of the expression, or
// nothing) and the characters it spans.
struct Way
{
    std::u16string text;
    std::int64_t width = 0;
};
using Ways = std::vector<Way>;

// Reads the body of a look-behind into the fixed-length ways it can match, as far as the
// closing parenthesis; gives up (nothing) on whatever it does not know to be safe to repeat
// or to drop: captures and references, unbounded repeats, \R, \X, \Q…\E, verbs, extended mode.
class LookBehindReader
{
public:
    explicit LookBehindReader(std::u16string_view text, std::size_t at) : m_text(text), m_at(at) {}

    std::size_t at() const { return m_at; }

    // Branches up to the ')' that closes them (left unread).
    std::optional<Ways> Branches()
    {
        Ways all;
        for (;;)
        {
            std::optional<Ways> branch = Sequence();
            if (!branch || !Append(all, std::move(*branch)))
            {
                return std::nullopt;
            }
            if (m_at < m_text.size() && m_text[m_at] == u'|')
            {
                ++m_at;
                continue;
            }
            if (m_at < m_text.size() && m_text[m_at] == u')')
            {
                return all;
            }
            return std::nullopt; // no closing parenthesis
        }
    }

private:
    static bool Append(Ways& to, Ways&& more)
    {
        if (to.size() + more.size() > kMaxLookBehindBranches)
        {
            return false;
        }
        for (Way& way : more)
        {
            to.push_back(std::move(way));
        }
        return true;
    }

    // Every way of `a` followed by every way of `b`.
    static std::optional<Ways> Product(const Ways& a, const Ways& b)
    {
        if (a.size() * b.size() > kMaxLookBehindBranches)
        {
            return std::nullopt;
        }
        Ways out;
        for (const Way& first : a)
        {
            for (const Way& second : b)
            {
                out.push_back({first.text + second.text, first.width + second.width});
            }
        }
        return out;
    }

    std::optional<Ways> Sequence()
    {
        Ways ways{Way{}};
        while (m_at < m_text.size() && m_text[m_at] != u'|' && m_text[m_at] != u')')
        {
            std::optional<Ways> atom = Atom();
            if (!atom)
            {
                return std::nullopt;
            }
            std::int64_t least = 1;
            std::int64_t most = 1;
            if (!Quantifier(least, most))
            {
                return std::nullopt;
            }
            Ways repeated;
            if (least != 1 || most != 1)
            {
                for (const Way& way : *atom)
                {
                    if (way.width == 0)
                    {
                        return std::nullopt; // a repeated assertion: leave it to PCRE2
                    }
                }
                // X{k} for each k: the atom's own text repeated, or one way of a group that
                // has several, k times.
                for (std::int64_t k = least; k <= most; ++k)
                {
                    Ways times{Way{}};
                    if (atom->size() == 1 && k > 0)
                    {
                        const Way& only = atom->front();
                        times = {{k == 1 ? only.text : only.text + u"{" + Number(k) + u"}",
                                  only.width * k}};
                    }
                    else
                    {
                        for (std::int64_t i = 0; i < k; ++i)
                        {
                            std::optional<Ways> longer = Product(times, *atom);
                            if (!longer)
                            {
                                return std::nullopt;
                            }
                            times = std::move(*longer);
                        }
                    }
                    if (!Append(repeated, std::move(times)))
                    {
                        return std::nullopt;
                    }
                }
            }
            else
            {
                repeated = std::move(*atom);
            }
            std::optional<Ways> longer = Product(ways, repeated);
            if (!longer)
            {
                return std::nullopt;
            }
            ways = std::move(*longer);
        }
        return ways;
    }

    // {m}, {m,n}, ?; false for an unbounded repeat (*, +, {m,}), which no rewrite bounds.
    bool Quantifier(std::int64_t& least, std::int64_t& most)
    {
        if (m_at >= m_text.size())
        {
            return true;
        }
        const char16_t c = m_text[m_at];
        if (c == u'*' || c == u'+')
        {
            return false;
        }
        if (c == u'?')
        {
            least = 0;
            ++m_at;
        }
        else if (c == u'{')
        {
            std::size_t at = m_at + 1;
            const auto digits = [&](std::int64_t& value)
            {
                const std::size_t from = at;
                value = 0;
                while (at < m_text.size() && m_text[at] >= u'0' && m_text[at] <= u'9' &&
                       at - from < 6)
                {
                    value = value * 10 + (m_text[at] - u'0');
                    ++at;
                }
                return at > from;
            };
            if (!digits(least))
            {
                // "{" not followed by a digit is a literal in 10.42 ("{,n}" is one from 10.43
                // on): too unsure to rewrite.
                return m_text.substr(m_at + 1, 1) != u",";
            }
            most = least;
            if (at < m_text.size() && m_text[at] == u',')
            {
                ++at;
                if (!digits(most))
                {
                    return false; // {m,}
                }
            }
            if (at >= m_text.size() || m_text[at] != u'}' || most < least)
            {
                return false;
            }
            m_at = at + 1;
        }
        else
        {
            return true;
        }
        // Lazy or possessive: the same lines match either way once every length is a branch.
        if (m_at < m_text.size() && (m_text[m_at] == u'?' || m_text[m_at] == u'+'))
        {
            ++m_at;
        }
        return true;
    }

    static bool IsHex(char16_t c)
    {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    // The escape at m_at (a backslash): its width, or nothing when not to be touched.
    std::optional<std::int64_t> Escape()
    {
        if (m_at + 1 >= m_text.size())
        {
            return std::nullopt;
        }
        const char16_t c = m_text[m_at + 1];
        m_at += 2;
        switch (c)
        {
        case u'd':
        case u'D':
        case u's':
        case u'S':
        case u'w':
        case u'W':
        case u'h':
        case u'H':
        case u'v':
        case u'V':
        case u't':
        case u'n':
        case u'r':
        case u'f':
        case u'e':
        case u'a':
            return 1;
        case u'N':
            return m_at < m_text.size() && m_text[m_at] == u'{' ? std::nullopt
                                                                : std::optional<std::int64_t>(1);
        case u'b':
        case u'B':
        case u'A':
        case u'z':
        case u'Z':
        case u'G':
            return 0;
        case u'x':
        case u'o':
        case u'p':
        case u'P':
            if (m_at < m_text.size() && m_text[m_at] == u'{')
            {
                const std::size_t close = m_text.find(u'}', m_at);
                if (close == std::u16string_view::npos)
                {
                    return std::nullopt;
                }
                m_at = close + 1;
                return 1;
            }
            if (c == u'x')
            {
                for (int i = 0; i < 2 && m_at < m_text.size() && IsHex(m_text[m_at]); ++i)
                {
                    ++m_at;
                }
                return 1;
            }
            if ((c == u'p' || c == u'P') && m_at < m_text.size())
            {
                ++m_at; // \pL
                return 1;
            }
            return std::nullopt;
        default:
            break;
        }
        // A backslash before anything but a letter or digit is that character itself.
        const bool alphanumeric =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (alphanumeric)
        {
            return std::nullopt;
        }
        if (c >= 0xD800 && c < 0xDC00 && m_at < m_text.size())
        {
            ++m_at;
        }
        return 1;
    }

    // A character class from its "[" to its "]".
    bool Class()
    {
        std::size_t at = m_at + 1;
        if (at < m_text.size() && m_text[at] == u'^')
        {
            ++at;
        }
        if (at < m_text.size() && m_text[at] == u']')
        {
            ++at; // a "]" first is a member
        }
        while (at < m_text.size())
        {
            const char16_t c = m_text[at];
            if (c == u'\\')
            {
                if (at + 1 < m_text.size() && m_text[at + 1] == u'Q')
                {
                    return false;
                }
                at += 2;
            }
            else if (c == u'[' && at + 1 < m_text.size() &&
                     (m_text[at + 1] == u':' || m_text[at + 1] == u'.' || m_text[at + 1] == u'='))
            {
                const std::size_t close = m_text.find(u']', at + 2);
                if (close == std::u16string_view::npos)
                {
                    return false;
                }
                at = close + 1;
            }
            else if (c == u']')
            {
                m_at = at + 1;
                return true;
            }
            else
            {
                ++at;
            }
        }
        return false;
    }

    std::optional<Ways> Atom()
    {
        const std::size_t start = m_at;
        const char16_t c = m_text[m_at];
        const auto whole = [&](std::int64_t width)
        {
            return Ways{{std::u16string(m_text.substr(start, m_at - start)), width}};
        };
        if (c == u'\\')
        {
            const std::optional<std::int64_t> width = Escape();
            return width ? std::optional<Ways>(whole(*width)) : std::nullopt;
        }
        if (c == u'[')
        {
            return Class() ? std::optional<Ways>(whole(1)) : std::nullopt;
        }
        if (c == u'^' || c == u'$')
        {
            ++m_at;
            return whole(0);
        }
        if (c == u'(')
        {
            return Group();
        }
        if (c == u'*' || c == u'+' || c == u'?' || c == u'{')
        {
            return std::nullopt; // a repeat of nothing: PCRE2's own error
        }
        ++m_at;
        if (c >= 0xD800 && c < 0xDC00 && m_at < m_text.size())
        {
            ++m_at; // a character outside the BMP is two units, one character
        }
        return whole(1);
    }

    std::optional<Ways> Group()
    {
        const std::size_t start = m_at;
        if (m_text.substr(m_at, 2) != u"(?")
        {
            return std::nullopt; // a capture: dropping or repeating it would renumber the rest
        }
        std::size_t at = m_at + 2;
        const std::u16string_view rest = m_text.substr(at);
        const bool lookAround = rest.substr(0, 1) == u"=" || rest.substr(0, 1) == u"!" ||
                                rest.substr(0, 2) == u"<=" || rest.substr(0, 2) == u"<!";
        if (lookAround || rest.substr(0, 1) == u"#")
        {
            // An assertion inside: zero width, kept as written (its own body is PCRE2's).
            if (rest.substr(0, 1) == u"#")
            {
                const std::size_t close = m_text.find(u')', at);
                if (close == std::u16string_view::npos)
                {
                    return std::nullopt;
                }
                m_at = close + 1;
                return Ways{Way{}};
            }
            m_at = at + (rest[0] == u'<' ? 2 : 1);
            LookBehindReader inner(m_text, m_at);
            if (!inner.Branches())
            {
                return std::nullopt;
            }
            m_at = inner.at() + 1;
            return Ways{{std::u16string(m_text.substr(start, m_at - start)), 0}};
        }
        // (?:…), (?>…), (?i:…) and (?i): option letters, never x (extended mode changes what
        // spaces and # mean).
        while (at < m_text.size() && ((m_text[at] >= u'a' && m_text[at] <= u'z') ||
                                      m_text[at] == u'-' || m_text[at] == u'^'))
        {
            if (m_text[at] == u'x')
            {
                return std::nullopt;
            }
            ++at;
        }
        if (at >= m_text.size())
        {
            return std::nullopt;
        }
        if (m_text[at] == u')')
        {
            m_at = at + 1;
            return Ways{{std::u16string(m_text.substr(start, m_at - start)), 0}};
        }
        if (m_text[at] != u':' && !(m_text[at] == u'>' && at == m_at + 2))
        {
            return std::nullopt; // named groups, branch reset, conditions, recursion
        }
        const std::u16string open(m_text.substr(start, at + 1 - start));
        m_at = at + 1;
        std::optional<Ways> inside = Branches();
        if (!inside)
        {
            return std::nullopt;
        }
        ++m_at; // the ')'
        for (Way& way : *inside)
        {
            way.text = open + way.text + u")";
        }
        return inside;
    }

    std::u16string_view m_text;
    std::size_t m_at;
};

// The expression with each look-behind PCRE2 10.42 refuses written as branches of fixed
// length; nothing when no look-behind changed. One pass over the expression, kept whole: the
// escapes, classes and groups it steps over share the one position, and split apart they would
// each have to hand it back.
std::optional<std::u16string> RewriteLookBehinds(std::u16string_view text)
{
    std::u16string out;
    bool changed = false;
    std::size_t at = 0;
    while (at < text.size())
    {
        const char16_t c = text[at];
        if (c == u'\\')
        {
            if (text.substr(at, 2) == u"\\Q")
            {
                const std::size_t end = text.find(u"\\E", at + 2);
                const std::size_t stop = end == std::u16string_view::npos ? text.size() : end + 2;
                out.append(text.substr(at, stop - at));
                at = stop;
                continue;
            }
            out.append(text.substr(at, 2));
            at += 2;
            continue;
        }
        if (c == u'[')
        {
            // Copy the class whole, so that a "(" inside it is not taken for a group.
            std::size_t end = at + 1;
            if (end < text.size() && text[end] == u'^')
            {
                ++end;
            }
            if (end < text.size() && text[end] == u']')
            {
                ++end;
            }
            while (end < text.size() && text[end] != u']')
            {
                if (text[end] == u'[' && end + 1 < text.size() && text[end + 1] == u':')
                {
                    const std::size_t close = text.find(u":]", end + 2);
                    end = close == std::u16string_view::npos ? text.size() : close + 2;
                    continue;
                }
                end += text[end] == u'\\' ? std::size_t{2} : std::size_t{1};
            }
            end = std::min(end + 1, text.size());
            out.append(text.substr(at, end - at));
            at = end;
            continue;
        }
        const std::u16string_view head = text.substr(at, 4);
        if (head == u"(?<=" || head == u"(?<!")
        {
            LookBehindReader reader(text, at + 4);
            const std::optional<Ways> ways = reader.Branches();
            if (ways)
            {
                const bool positive = head == u"(?<=";
                bool empty = false;
                std::u16string branches;
                for (const Way& way : *ways)
                {
                    empty = empty || way.text.empty();
                    branches += (branches.empty() ? u"" : u"|") + way.text;
                }
                if (empty)
                {
                    // A look-behind that may match nothing always holds: gone, or never.
                    out += positive ? u"" : u"(?!)";
                }
                else
                {
                    out += std::u16string(head) + branches + u")";
                }
                changed = true;
                at = reader.at() + 1;
                continue;
            }
        }
        out += c;
        ++at;
    }
    if (!changed)
    {
        return std::nullopt;
    }
    return out;
}

class Pcre2HeadingRule final : public HeadingRule
{
public:
    // `startAnchored`: the expression holds \A, which matches at the subject's start only; it
    // then keeps meaning the line's start, and no line end goes before the line.
    Pcre2HeadingRule(pcre2_code* code, bool startAnchored) : m_code(code)
    {
        m_context = pcre2_match_context_create(nullptr);
        if (m_context != nullptr)
        {
            pcre2_set_match_limit(m_context, kMatchLimit);
            pcre2_set_depth_limit(m_context, kDepthLimit);
        }
        m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
        std::uint32_t lookBehind = 0;
        pcre2_pattern_info(m_code, PCRE2_INFO_MAXLOOKBEHIND, &lookBehind);
        m_lineEndBefore = lookBehind > 0 && !startAnchored;
        // A line holds no line feed: an expression anchored at the start or at line starts
        // (multiline ^, a leading .*) matches at the line's start or nowhere.
        std::uint32_t firstType = 0;
        std::uint32_t options = 0;
        pcre2_pattern_info(m_code, PCRE2_INFO_FIRSTCODETYPE, &firstType);
        pcre2_pattern_info(m_code, PCRE2_INFO_ALLOPTIONS, &options);
        m_atLineStart = firstType == 2 || (options & PCRE2_ANCHORED) != 0;
    }
    ~Pcre2HeadingRule() override
    {
        pcre2_match_data_free(m_data);
        pcre2_match_context_free(m_context);
        pcre2_code_free(m_code);
    }
    Pcre2HeadingRule(const Pcre2HeadingRule&) = delete;
    Pcre2HeadingRule& operator=(const Pcre2HeadingRule&) = delete;

    bool Valid() const { return m_context != nullptr && m_data != nullptr; }

    HeadingKind Classify(std::u16string_view line) override
    {
        const int result = Match(line, 0);
        if (result >= 0)
        {
            return HeadingKind::Chapter;
        }
        m_undecided = IsLimit(result);
        return HeadingKind::None;
    }
    // The start of a longer line, matched as a part that more text follows: a match found
    // before the matcher reached the end of the part is one in the whole line too; where it
    // reached the end ($, \z, \b or a character wanted there), the rest could change it. No
    // match decides only an expression that can match at the line's start alone: another's
    // match may start beyond the part.
    std::optional<HeadingKind> ClassifyStart(std::u16string_view start) override
    {
        if (!start.empty() && start.back() >= 0xD800 && start.back() < 0xDC00)
        {
            start.remove_suffix(1); // half a pair: its other half is beyond the part
        }
        const int result = Match(start, PCRE2_PARTIAL_HARD);
        if (result >= 0)
        {
            return HeadingKind::Chapter;
        }
        if (result == PCRE2_ERROR_NOMATCH && m_atLineStart)
        {
            return HeadingKind::None;
        }
        return std::nullopt;
    }
    const std::vector<std::u16string>& RequiredTexts() const override { return m_none; }
    bool CanMatchWithin(std::int64_t maxUnits) const override { return maxUnits >= 0; }
    bool LastUndecided() const override { return m_undecided; }

private:
    static bool IsLimit(int result)
    {
        return result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT ||
               result == PCRE2_ERROR_HEAPLIMIT || result == PCRE2_ERROR_JIT_STACKLIMIT;
    }

    // pcre2_match on `line` with `options`.
    int Match(std::u16string_view line, std::uint32_t options)
    {
        m_undecided = false;
        // With a look-behind, the line end before the line is there for it to see, before the
        // offset the match starts from (multiline ^ matches after it).
        std::u16string_view subject = line;
        std::size_t start = 0;
        if (m_lineEndBefore)
        {
            m_subject.assign(1, u'\n');
            m_subject.append(line);
            subject = m_subject;
            start = 1;
        }
        const auto* units = reinterpret_cast<PCRE2_SPTR16>(subject.data());
        int result = pcre2_match(m_code, units, subject.size(), start, options, m_data, m_context);
        if (result == PCRE2_ERROR_JIT_STACKLIMIT)
        {
            // The JIT's stack is smaller than the interpreter's bounds allow: the interpreter
            // decides under the same step limits.
            result = pcre2_match(m_code, units, subject.size(), start, options | PCRE2_NO_JIT,
                                 m_data, m_context);
        }
        return result;
    }

    pcre2_code* m_code;
    pcre2_match_context* m_context = nullptr;
    pcre2_match_data* m_data = nullptr;
    bool m_lineEndBefore = false;
    bool m_atLineStart = false; // a match can only start at the line's start
    std::u16string m_subject;   // the line with a line end before it
    std::vector<std::u16string> m_none;
    bool m_undecided = false;
};

// Whether `expression` holds the escape \A (an A after an odd run of backslashes).
bool HoldsStartAnchor(std::u16string_view expression)
{
    for (std::size_t at = expression.find(u'A'); at != std::u16string_view::npos;
         at = expression.find(u'A', at + 1))
    {
        std::size_t backslashes = 0;
        while (backslashes < at && expression[at - 1 - backslashes] == u'\\')
        {
            ++backslashes;
        }
        if (backslashes % 2 == 1)
        {
            return true;
        }
    }
    return false;
}

pcre2_code* Compile(std::u16string_view expression, int& code, PCRE2_SIZE& offset)
{
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (context != nullptr)
    {
        pcre2_set_newline(context, PCRE2_NEWLINE_LF); // the line end put before a line
    }
    pcre2_code* compiled = pcre2_compile(
        reinterpret_cast<PCRE2_SPTR16>(expression.data()), expression.size(),
        PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_MULTILINE, &code, &offset, context);
    pcre2_compile_context_free(context);
    return compiled;
}

} // namespace

std::unique_ptr<HeadingRule> MakeExpressionRule(std::u16string_view expression,
                                                ExpressionError& error)
{
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = Compile(expression, code, offset);
    if (compiled == nullptr && code == PCRE2_ERROR_LOOKBEHIND_NOT_FIXED_LENGTH)
    {
        if (const std::optional<std::u16string> rewritten = RewriteLookBehinds(expression))
        {
            int again = 0;
            PCRE2_SIZE where = 0;
            compiled = Compile(*rewritten, again, where); // else the first reason stands
        }
    }
    if (compiled == nullptr)
    {
        error.message = ErrorText(code);
        error.offset = static_cast<std::int64_t>(offset);
        return nullptr;
    }
    // Faster where the platform has a JIT; the same limits hold there.
    pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
    auto rule = std::make_unique<Pcre2HeadingRule>(compiled, HoldsStartAnchor(expression));
    if (!rule->Valid())
    {
        error.message = u"内存不足";
        error.offset = -1;
        return nullptr;
    }
    return rule;
}

bool HaveExpressionRules()
{
    return true;
}

} // namespace velloc
