// Expression rules with PCRE2 in its 16-bit mode, on the decoded line as it is (escape units of
// undecodable bytes are invalid UTF-16, which PCRE2 is told to step over). Character classes
// are Unicode's (\s holds the ideographic space U+3000, \d the full-width digits), as the
// Chinese text of a novel needs.
#define PCRE2_CODE_UNIT_WIDTH 16
#include "engine/heading/expression_rule.h"

#include <pcre2.h>

#include <string>

namespace velloc
{
namespace
{

// Steps and backtracking depth one match may take. A rule real novels use decides a heading
// line in a few hundred steps; an expression that backtracks without end on a 30-unit line
// stops here within about a millisecond.
constexpr std::uint32_t kMatchLimit = 100'000;
constexpr std::uint32_t kDepthLimit = 10'000;

std::u16string ErrorText(int code)
{
    PCRE2_UCHAR16 buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (length < 0)
    {
        return u"PCRE2 error " + std::u16string(u"?");
    }
    return std::u16string(reinterpret_cast<const char16_t*>(buffer),
                          static_cast<std::size_t>(length));
}

class Pcre2HeadingRule final : public HeadingRule
{
public:
    Pcre2HeadingRule(pcre2_code* code) : m_code(code)
    {
        m_context = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(m_context, kMatchLimit);
        pcre2_set_depth_limit(m_context, kDepthLimit);
        m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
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
        m_undecided = false;
        const int result = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR16>(line.data()),
                                       line.size(), 0, 0, m_data, m_context);
        if (result >= 0)
        {
            return HeadingKind::Chapter;
        }
        m_undecided = result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT ||
                      result == PCRE2_ERROR_HEAPLIMIT;
        return HeadingKind::None;
    }
    const std::vector<std::u16string>& RequiredTexts() const override { return m_none; }
    bool CanMatchWithin(std::int64_t maxUnits) const override { return maxUnits >= 0; }
    bool LastUndecided() const override { return m_undecided; }

private:
    pcre2_code* m_code;
    pcre2_match_context* m_context = nullptr;
    pcre2_match_data* m_data = nullptr;
    std::vector<std::u16string> m_none;
    bool m_undecided = false;
};

} // namespace

std::unique_ptr<HeadingRule> MakeExpressionRule(std::u16string_view expression,
                                                ExpressionError& error)
{
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR16>(expression.data()), expression.size(),
                      PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &code, &offset, nullptr);
    if (compiled == nullptr)
    {
        error.message = ErrorText(code);
        error.offset = static_cast<std::int64_t>(offset);
        return nullptr;
    }
    // Faster where the platform has a JIT; the same limits hold there.
    pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
    auto rule = std::make_unique<Pcre2HeadingRule>(compiled);
    if (!rule->Valid())
    {
        error.message = u"out of memory";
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
