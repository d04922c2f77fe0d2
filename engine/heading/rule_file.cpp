// Parsing rules files with nlohmann's JSON reader.
#include "engine/heading/rule_file.h"

#include "engine/text/utf8.h"

#include <nlohmann/json.hpp>

namespace velloc
{

std::optional<std::vector<NamedRule>> ParseRuleFile(std::string_view text, std::u16string& error)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom)
    {
        text.remove_prefix(kBom.size());
    }
    nlohmann::json document;
    try
    {
        document = nlohmann::json::parse(text.begin(), text.end());
    }
    catch (const nlohmann::json::exception& parseError)
    {
        // Not only syntax: a number too large for a double is out_of_range, and it used to end
        // the process.
        error = Utf8ToUtf16(parseError.what());
        return std::nullopt;
    }
    if (!document.is_array())
    {
        error = u"the file holds no JSON array of rules";
        return std::nullopt;
    }
    std::vector<NamedRule> rules;
    for (std::size_t i = 0; i < document.size(); ++i)
    {
        const nlohmann::json& entry = document[i];
        const std::u16string where = u"rule " + Utf8ToUtf16(std::to_string(i + 1));
        if (!entry.is_object())
        {
            error = where + u" is no JSON object";
            return std::nullopt;
        }
        const auto name = entry.find("name");
        const auto rule = entry.find("rule");
        if (name == entry.end() || !name->is_string() || rule == entry.end() || !rule->is_string())
        {
            error = where + u" lacks a \"name\" or a \"rule\" string";
            return std::nullopt;
        }
        NamedRule named;
        named.name = Utf8ToUtf16(name->get<std::string>());
        named.rule = Utf8ToUtf16(rule->get<std::string>());
        if (const auto enable = entry.find("enable"); enable != entry.end())
        {
            if (!enable->is_boolean())
            {
                error = where + u" has an \"enable\" that is neither true nor false";
                return std::nullopt;
            }
            named.enable = enable->get<bool>();
        }
        rules.push_back(std::move(named));
    }
    return rules;
}

} // namespace velloc
