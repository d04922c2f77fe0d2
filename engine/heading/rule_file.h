// Heading rules read from a JSON file in the shape reader apps share: an array of objects, each
// with "name", "rule" (a regular expression) and "enable"; other fields are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

struct NamedRule
{
    std::u16string name;
    std::u16string rule;
    bool enable = true; // a rule without "enable" is enabled
};

// The rules of a file's text (UTF-8, a BOM allowed), in file order; nothing, with `error` set to
// what is wrong and where, when the text is no such array.
std::optional<std::vector<NamedRule>> ParseRuleFile(std::string_view text, std::u16string& error);

} // namespace velloc
