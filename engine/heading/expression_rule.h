// Headings by a regular expression (--rule, a rules file). The expression engine is an optional
// library in a target of its own; a build without it refuses expressions with a message.
#pragma once

#include "engine/heading/heading_rule.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velloc
{

// Why an expression was refused.
struct ExpressionError
{
    std::u16string message;   // the engine's own words
    std::int64_t offset = -1; // in UTF-16 units of the expression; -1 when it names no place
};

// A rule under which a line is a chapter heading when `expression` matches somewhere in it (use
// ^ and $ to anchor). Each match may take a bounded number of steps: a line on which the
// expression passes the bound is no heading, and LastUndecided() says so. Null, with `error`
// set, when the expression does not compile or the build has no expression engine.
std::unique_ptr<HeadingRule> MakeExpressionRule(std::u16string_view expression,
                                                ExpressionError& error);

// False in a build without an expression engine.
bool HaveExpressionRules();

} // namespace velloc
