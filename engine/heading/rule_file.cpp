// Parsing rules files with nlohmann's JSON reader; the reasons are ours, in Chinese, with the
// place in the file: the reader's own English names its grammar, not the user's mistake.
#include "engine/heading/rule_file.h"

#include "engine/text/utf8.h"

#include <nlohmann/json.hpp>

namespace velloc
{
namespace
{

std::u16string Number(std::size_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Line and column (from 1, in characters) of the byte at `offset` of `text`.
std::u16string Place(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n')
        {
            ++line;
            column = 1;
        }
        else if ((byte & 0xC0) != 0x80) // not a UTF-8 continuation byte
        {
            ++column;
        }
    }
    return u"第 " + Number(line) + u" 行第 " + Number(column) + u" 列";
}

} // namespace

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
    catch (const nlohmann::json::parse_error& parseError)
    {
        // The reader counts the bytes it read, the one it stopped at included.
        const std::size_t at = parseError.byte == 0 ? 0 : parseError.byte - 1;
        error = at >= text.size() ? u"文件在" + Place(text, text.size()) + u"意外结束，JSON 不完整"
                                  : Place(text, at) + u"不是有效的 JSON";
        return std::nullopt;
    }
    catch (const nlohmann::json::exception&)
    {
        // Not only syntax: a number too large for a double is out_of_range, and it used to end
        // the process.
        error = u"文件里有 JSON 无法读取的值（例如超出范围的数字）";
        return std::nullopt;
    }
    if (!document.is_array())
    {
        error = u"文件里应该是由规则组成的 JSON 数组 [ … ]";
        return std::nullopt;
    }
    std::vector<NamedRule> rules;
    for (std::size_t i = 0; i < document.size(); ++i)
    {
        const nlohmann::json& entry = document[i];
        const std::u16string where = u"第 " + Number(i + 1) + u" 条规则";
        if (!entry.is_object())
        {
            error = where + u"不是 JSON 对象 { … }";
            return std::nullopt;
        }
        NamedRule named;
        for (const auto& [field, into] :
             {std::pair<const char*, std::u16string*>{"name", &named.name}, {"rule", &named.rule}})
        {
            const auto value = entry.find(field);
            const std::u16string quoted = u"\"" + Utf8ToUtf16(field) + u"\"";
            if (value == entry.end())
            {
                error = where + u"缺少字段 " + quoted;
                return std::nullopt;
            }
            if (!value->is_string())
            {
                error = where + u"的字段 " + quoted + u" 不是字符串";
                return std::nullopt;
            }
            *into = Utf8ToUtf16(value->get<std::string>());
        }
        if (const auto enable = entry.find("enable"); enable != entry.end())
        {
            if (!enable->is_boolean())
            {
                error =
                    where + u"（" + named.name + u"）的字段 \"enable\" 既不是 true 也不是 false";
                return std::nullopt;
            }
            named.enable = enable->get<bool>();
        }
        rules.push_back(std::move(named));
    }
    return rules;
}

} // namespace velloc
