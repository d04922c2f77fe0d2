// Expression rules in a build without an expression engine: every expression is refused.
#include "engine/heading/expression_rule.h"

namespace velloc
{

std::unique_ptr<HeadingRule> MakeExpressionRule(std::u16string_view, ExpressionError& error)
{
    error.message = u"这个版本的 Velloc 没有正则表达式引擎（构建时没有 PCRE2）";
    error.offset = -1;
    return nullptr;
}

bool HaveExpressionRules()
{
    return false;
}

} // namespace velloc
