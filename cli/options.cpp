// The option table of velloc-split and the help made from it.
#include "cli/options.h"

#include "engine/heading/heading_limit.h"
#include "engine/run/messages.h"
#include "engine/run/source_encoding.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace velloc::cli
{
namespace
{

using Value = std::optional<std::string>;
using Result = std::optional<OptionError>;

// A width of 1 to kMaxPadWidth digits, in decimal digits only.
std::optional<std::int32_t> ParsePadWidth(const std::string& text)
{
    // Refuses anything that is not one or two decimal digits before converting it, so std::stoi
    // never sees a sign, a space or a number too large for int and cannot throw; "05" passes as 5,
    // "005" and "+5" are refused.
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos)
    {
        return std::nullopt;
    }
    const int width = std::stoi(text);
    // A width of 0 gets through the digit check ("0" or "00") and is refused here, as is anything
    // above kMaxPadWidth.
    if (width < 1 || width > kMaxPadWidth)
    {
        return std::nullopt;
    }
    return width;
}

// "12,40,7": line numbers from 1, in any order; nothing when a piece is no such number.
std::optional<std::vector<std::int64_t>> ParseLineNumbers(const std::string& text)
{
    std::vector<std::int64_t> lines;
    std::size_t start = 0;
    for (;;)
    {
        // find gives npos after the last comma; clamping it to the text's size makes the last
        // piece run to the end and marks the loop's final round. For "12,40,7" the pieces are
        // "12", "40" and "7".
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, comma - start);
        // An empty piece refuses the whole list, so "", "12," and "1,,2" give nothing. At most 18
        // digits keeps std::stoll below 10^18, well inside int64_t, so it cannot throw.
        if (piece.empty() || piece.size() > 18 ||
            piece.find_first_not_of("0123456789") != std::string::npos)
        {
            return std::nullopt;
        }
        const std::int64_t line = std::stoll(piece);
        // "0" or "000" passes the digit check but names no line, since lines count from 1;
        // repeated numbers are kept as given.
        if (line < 1)
        {
            return std::nullopt;
        }
        lines.push_back(line);
        if (comma == text.size())
        {
            return lines;
        }
        start = comma + 1;
    }
}

// Puts "、" between the names and `last` before the final one: {"text", "tsv", "json"} with " 或 "
// gives "text、tsv 或 json"; one name comes back alone, and no names give an empty string.
std::string Joined(const std::vector<std::string_view>& names, std::string_view last)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
        {
            text += i + 1 == names.size() ? last : std::string_view("、");
        }
        text += names[i];
    }
    return text;
}

// The value is dereferenced without a check: the option is ValueKind::Required, so the parser
// always hands it a value, which may be empty.
Result SetKeywords(ParsedCommand& command, const Value& value)
{
    command.settings.keywordText = Utf8ToUtf16(*value);
    return std::nullopt;
}

Result SetLimit(ParsedCommand& command, const Value& value)
{
    const std::optional<std::int32_t> limit = ParseHeadingLimit(Utf8ToUtf16(*value));
    // The error's usage field is false here, so no "Try --help" line follows this message, unlike
    // the other refusals, which keep the default true.
    if (!limit)
    {
        // The window's refusal of the field, with the value it was given.
        return OptionError{
            Utf16ToUtf8(std::u16string(messages::kNotAnInteger)) + " ('" + *value + "')", false};
    }
    command.settings.headingLimit = *limit;
    return std::nullopt;
}

Result SetEncoding(ParsedCommand& command, const Value& value)
{
    const std::optional<SourceEncoding> encoding = ParseSourceEncoding(*value);
    if (!encoding)
    {
        // The message lists every accepted name from SourceEncodingNames(), so the list printed
        // here and the names the completion offers cannot drift apart.
        return OptionError{"无效的编码 '" + *value + "'（" + Joined(SourceEncodingNames(), " 或 ") +
                           "）"};
    }
    command.options.sourceEncoding = *encoding;
    return std::nullopt;
}

Result SetOutputEncoding(ParsedCommand& command, const Value& value)
{
    const std::optional<TargetEncoding> encoding = ParseTargetEncoding(*value);
    if (!encoding)
    {
        return OptionError{"无效的输出编码 '" + *value + "'（" +
                           Joined(TargetEncodingNames(), " 或 ") + "）"};
    }
    command.options.targetEncoding = *encoding;
    return std::nullopt;
}

Result SetFormat(ParsedCommand& command, const Value& value)
{
    // formatGiven is set before the value is examined, so it is true once --format appears at all.
    command.formatGiven = true;
    if (*value == "text")
    {
        command.format = ListFormat::Text;
    }
    else if (*value == "tsv")
    {
        command.format = ListFormat::Tsv;
    }
    else if (*value == "json")
    {
        command.format = ListFormat::Json;
    }
    else
    {
        return OptionError{"无效的格式 '" + *value + "'（" + Joined(FormatNames(), " 或 ") + "）"};
    }
    return std::nullopt;
}

Result SetPad(ParsedCommand& command, const Value& value)
{
    // No value arrives only when --pad is written without "=", since ValueKind::Optional never
    // takes the next argument.
    if (!value)
    {
        command.options.padWidth = -1; // the digits of the chapter count
        return std::nullopt;
    }
    const std::optional<std::int32_t> width = ParsePadWidth(*value);
    if (!width)
    {
        return OptionError{"--pad 的位数 '" + *value + "' 无效（应是 1 到 " +
                           std::to_string(kMaxPadWidth) + " 的数字）"};
    }
    command.options.padWidth = *width;
    return std::nullopt;
}

Result SetNotHeading(ParsedCommand& command, const Value& value)
{
    std::optional<std::vector<std::int64_t>> lines = ParseLineNumbers(*value);
    if (!lines)
    {
        return OptionError{"--not-heading 的行号列表 '" + *value + "' 无效"};
    }
    // Appends rather than replaces, so several --not-heading options add up; a list that fails to
    // parse adds none of its numbers.
    command.options.notHeadingLines.insert(command.options.notHeadingLines.end(), lines->begin(),
                                           lines->end());
    return std::nullopt;
}

// A flag or a text option that sets one field of the command.
template <bool SplitOptions::*Field> Result SetFlag(ParsedCommand& command, const Value&)
{
    // Instantiated once per bool member of SplitOptions, giving each flag a plain function pointer
    // that fits OptionSpec::apply.
    command.options.*Field = true;
    return std::nullopt;
}

// The same for text options: the UTF-8 value is stored as UTF-16 in the chosen member, with no
// further check; an empty value is stored as empty.
template <std::u16string SplitOptions::*Field>
Result SetText(ParsedCommand& command, const Value& value)
{
    command.options.*Field = Utf8ToUtf16(*value);
    return std::nullopt;
}

Result SetList(ParsedCommand& command, const Value&)
{
    command.list = true;
    return std::nullopt;
}

// Used by --help and --version, whose work is done by the parser through OptionAction, not through
// apply.
Result Nothing(ParsedCommand&, const Value&)
{
    return std::nullopt;
}

// The table itself, one entry an option: as long as the options are many, and kept in one piece
// so that an option's names, value, help and effect are read together.
std::vector<OptionSpec> MakeOptions()
{
    using K = ValueKind;
    using V = ValueSet;
    using G = OptionGroup;
    using A = OptionAction;
    // The --pad help is built at run time from kMaxPadWidth, which is why OptionSpec::help is a
    // std::string and not a string_view.
    const std::string maxPad = std::to_string(kMaxPadWidth);
    // The order of this list is the order of --help, and options of one group must stay together:
    // HelpText starts a group's heading each time the group changes, so a group split in two would
    // get its heading twice.
    return {
        {"keywords", 'k', K::Required, "WORDS", V::Free, G::Split, A::Set,
         "标题行的固定词语，用空格分开（默认 '第  章'：\n"
         "第…章，数字在中间）；只有一个词时在它后面加空格",
         &SetKeywords},
        {"limit", 'l', K::Required, "LIMIT", V::Free, G::Split, A::Set,
         "标题长度限制，至少 5（默认 15）；读法和窗口里的\n"
         "输入框一样：只看开头的数字，'15abc' 就是 15",
         &SetLimit},
        {"encoding", 'e', K::Required, "NAME", V::SourceEncodings, G::Split, A::Set,
         "读取小说的编码：gbk（也写作 cp936，默认）、gb18030、\n"
         "big5（代码页 950）、utf-8、utf-16le、utf-16be，或者\n"
         "auto（从字节判断）；开头的字节顺序标记不算正文，\n"
         "每个章节文件的开头都再写一次",
         &SetEncoding},
        {"output-encoding", '\0', K::Required, "NAME", V::TargetEncodings, G::Split, A::Set,
         "章节文件用 NAME 编码写出（gbk、gb18030、big5、utf-8、\n"
         "utf-16le、utf-16be），不照搬小说的字节（same，默认）；\n"
         "NAME 里没有的字符、不成字符的字节写成 '?'\n"
         "（UTF-8 和 UTF-16 里写成 U+FFFD）",
         &SetOutputEncoding},
        {"clean", '\0', K::None, "", V::None, G::Split, A::Set,
         "先删除以前的分割留在输出文件夹里的章节文件\n"
         "（只删编号的章节文件，别的都不动）",
         &SetFlag<&SplitOptions::clean>},
        {"keep-front", '\0', K::None, "", V::None, G::Split, A::Set,
         "第一个标题之前的文字也写出，作为第 0 章：\n"
         "'0 <它第一行有字的内容> .txt'（或 '0 前言 .txt'）",
         &SetFlag<&SplitOptions::keepFront>},
        {"pad", '\0', K::Optional, "WIDTH", V::Free, G::Split, A::Set,
         "章节编号前面补 0，补到 WIDTH 位（1 到 " + maxPad +
             "）；\n"
             "不给 WIDTH 时补到章节数的位数",
         &SetPad},
        {"volume-keywords", '\0', K::Required, "WORDS", V::Free, G::Split, A::Set,
         "有这些词语（写法同 -k，例如 '第  卷'）的行是卷标题：\n"
         "每卷的章节放进子文件夹 'N <卷标题>'，卷标题行\n"
         "写在该卷第一章的文件开头",
         &SetText<&SplitOptions::volumeKeywords>},
        {"number-per-volume", '\0', K::None, "", V::None, G::Split, A::Set,
         "每卷的章节编号重新从 1 开始", &SetFlag<&SplitOptions::numberPerVolume>},
        {"epub", '\0', K::None, "", V::None, G::Split, A::Set,
         "另外把小说写成一本 EPUB 电子书 '<输出文件夹>.epub'", &SetFlag<&SplitOptions::epub>},
        {"epub-only", '\0', K::None, "", V::None, G::Split, A::Set, "只写电子书，不写章节文件",
         &SetFlag<&SplitOptions::epubOnly>},
        {"title", '\0', K::Required, "TITLE", V::Free, G::Split, A::Set,
         "电子书的书名（默认：第一个标题之前的“书名”行，\n"
         "或者小说的文件名）",
         &SetText<&SplitOptions::bookTitle>},
        {"author", '\0', K::Required, "AUTHOR", V::Free, G::Split, A::Set,
         "电子书的作者（默认：“作者”行，或者不写）", &SetText<&SplitOptions::bookAuthor>},

        {"sections", '\0', K::None, "", V::None, G::Headings, A::Set,
         "以 序章 序言 前言 楔子 引子 尾声 后记 终章 番外 外传\n"
         "完本感言 上架感言（或 【序章】 …）开头的行也是标题",
         &SetFlag<&SplitOptions::sections>},
        {"auto-headings", '\0', K::None, "", V::None, G::Headings, A::Set,
         "从小说本身判断标题的样式（第…回、Chapter 12、12、…、\n"
         "楔子 …：依次编号、不是目录），代替 -k",
         &SetFlag<&SplitOptions::autoHeadings>},
        {"rule", '\0', K::Required, "REGEX", V::Free, G::Headings, A::Set,
         "正则表达式（PCRE2）匹配的行是标题，代替关键词；\n"
         "LIMIT 仍然限定要试哪些行",
         &SetText<&SplitOptions::headingExpression>},
        {"rules", '\0', K::Required, "FILE", V::JsonFile, G::Headings, A::Set,
         "从 JSON 文件读规则：对象的数组，每个对象有 \"name\"、\n"
         "\"rule\" 和 \"enable\"；用每一条启用的规则，或者",
         &SetText<&SplitOptions::rulesFile>},
        {"rule-name", '\0', K::Required, "NAME", V::RuleNames, G::Headings, A::Set,
         "只用这个名字的规则", &SetText<&SplitOptions::ruleName>},
        {"not-heading", '\0', K::Required, "LINE[,LINE...]", V::Free, G::Headings, A::Set,
         "这些行（从 1 数起）是正文：并入它们前面的章节", &SetNotHeading},
        {"strict", '\0', K::None, "", V::None, G::Headings, A::Set, "读起来像句子的标题都当作正文",
         &SetFlag<&SplitOptions::strict>},

        {"list", '\0', K::None, "", V::None, G::Program, A::Set,
         "什么都不写：列出分割会写出的章节，有编号、行号、\n"
         "字节位置、大小、标题和可疑标记",
         &SetList},
        {"format", '\0', K::Required, "FORMAT", V::Formats, G::Program, A::Set,
         "列表的格式：text（默认，对齐）、tsv 或 json", &SetFormat},
        {"help", 'h', K::None, "", V::None, G::Program, A::Help, "显示这个帮助并退出", &Nothing},
        {"version", '\0', K::None, "", V::None, G::Program, A::Version, "显示版本并退出", &Nothing},
    };
}

// "  -k, --keywords=WORDS" or "      --pad[=WIDTH]".
std::string Synopsis(const OptionSpec& option)
{
    // Both prefixes are six characters wide, so long names line up whether or not a short name
    // exists.
    std::string text = option.shortName != '\0' ? std::string("  -") + option.shortName + ", "
                                                : std::string("      ");
    text += "--";
    text += option.longName;
    if (option.kind == ValueKind::Required)
    {
        text += "=";
        text += option.valueName;
    }
    else if (option.kind == ValueKind::Optional)
    {
        text += "[=";
        text += option.valueName;
        text += "]";
    }
    return text;
}

constexpr std::size_t kHelpColumn = 24; // where the help lines of the options start

constexpr const char* kHelpHead =
    "用法：velloc-split [选项]... 小说...\n"
    "把每部小说（一个 .txt 文件，默认按代码页 936 / GBK 读取）按章节分成一个个文件。\n"
    "\n"
    "一行里有全部关键词、字数不超过 LIMIT 的两倍，就是章节标题行。每一章从它的标题行\n"
    "起写成 'N <标题> .txt'，放进小说旁边的一个新文件夹：文件夹的名字是小说的路径去掉\n"
    "扩展名（没有扩展名时在后面加 '_章节'）。第一个标题之前的文字不写出，除非给了\n"
    "--keep-front。章节文件用小说的编码，行尾是 CR LF；小说的其他字节都原样保留。\n"
    "\n"
    "关键词用空格分开，至少要有一个空格：'第  章' 是 “第” 和 “章” 两个词，章节号\n"
    "在中间。只有一个词时在它后面加一个空格：-k '章 '、-k 'Chapter '。\n"
    "\n";

constexpr const char* kHeadingsHead = "\n哪些行是标题（下面这些不给就不用）：\n";

constexpr const char* kHelpTail =
    "\n"
    "长选项可以只写它不会和别的选项混淆的开头，例如 --enc=utf-8。--keywords= 这样写在\n"
    "等号后面的空值就是空值。\n"
    "\n"
    "每部小说各自分割一次。退出状态：\n"
    "  0  每部小说都分割了，每个章节文件都写出了\n"
    "  1  设置不合理，或者命令行有错\n"
    "  2  读写文件出错，或者无法创建输出文件夹，或者无法写入标准输出或标准错误\n"
    "  3  无法打开小说\n"
    "  4  有些章节文件无法创建（其余的都写出了）\n"
    "  5  没有找到标题行：没有写出章节文件\n"
    "  6  写出了，但有些字符无法转换成输出编码\n"
    "有几部小说时，取它们当中最严重的状态，从重到轻依次是 2、3、4、1、6、5。\n"
    "被中断时（SIGINT、SIGTERM、SIGHUP），这次运行像取消一样停下，后面的\n"
    "小说不再分割，状态是 128 加上信号的编号（130、143、129）；这时正在完成\n"
    "的电子书不会写出。运行已经完成（电子书已写出）之后才到的信号不改变状态。\n";

} // namespace

// Built once, on the first call, by a function-local static; every caller shares the same vector,
// and references into it stay valid for the rest of the run.
const std::vector<OptionSpec>& Options()
{
    static const std::vector<OptionSpec> options = MakeOptions();
    return options;
}

std::string HelpText()
{
    std::string text = kHelpHead;
    // Starts at Split, so no heading is printed before the first options; kHelpHead already ends
    // with a blank line.
    OptionGroup group = OptionGroup::Split;
    for (const OptionSpec& option : Options())
    {
        if (option.group != group)
        {
            text += option.group == OptionGroup::Headings ? kHeadingsHead : "\n";
            group = option.group;
        }
        const std::string synopsis = Synopsis(option);
        text += synopsis;
        const std::string indent(kHelpColumn, ' ');
        // The help goes on the same line only when at least two spaces separate it from the
        // synopsis: "  -k, --keywords=WORDS" is 22 characters, so 22 + 2 ≤ 24 and it gets two
        // spaces; "      --output-encoding=NAME" is 28, so its help starts on the next line at
        // column 24.
        if (synopsis.size() + 2 <= kHelpColumn)
        {
            text += std::string(kHelpColumn - synopsis.size(), ' ');
        }
        else
        {
            text += "\n" + indent;
        }
        // Each '\n' inside the help is followed by the indent so continuation lines start at
        // column 24 too; the final line ends at the '\n' added after the loop, with no indent
        // behind it.
        for (const char c : option.help)
        {
            text += c;
            if (c == '\n')
            {
                text += indent;
            }
        }
        text += '\n';
    }
    return text + kHelpTail;
}

std::string VersionText()
{
    return std::string("velloc-split (Velloc) ") + VELLOC_VERSION +
           "\n"
           "Copyright (C) 2026 Velloc developers\n"
           "许可证：MIT <https://opensource.org/licenses/MIT>\n"
           "这是自由软件：可以自由地修改和再发布。在法律允许的范围内，没有任何担保。\n";
}

// "gbk" and "cp936" are both listed because -e takes either name; "auto" comes last, as in the
// help text.
std::vector<std::string_view> SourceEncodingNames()
{
    return {"gbk", "cp936", "gb18030", "big5", "utf-8", "utf-16le", "utf-16be", "auto"};
}

std::vector<std::string_view> TargetEncodingNames()
{
    // "same" is listed first; per the help text it is the default, writing the novel's own bytes.
    return {"same", "gbk", "gb18030", "big5", "utf-8", "utf-16le", "utf-16be"};
}

std::vector<std::string_view> FormatNames()
{
    // These must stay the three strings SetFormat compares against, since its error message prints
    // this list as the accepted values.
    return {"text", "tsv", "json"};
}

} // namespace velloc::cli
