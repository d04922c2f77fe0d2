// Names, decoders and byte order marks of the source encodings.
#include "engine/run/source_encoding.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace velloc
{
namespace
{

std::string Lower(std::string_view name)
{
    std::string lower(name);
    // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F. Only ASCII
    // letters change, so "UTF-8" and "utf-8" match but other bytes stay as given.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c)
                   { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower;
}

} // namespace

std::string_view ByteOrderMark(SourceEncoding encoding)
{
    switch (encoding)
    {
    case SourceEncoding::Gb18030:
        // Each mark is a view with its length stated, over a literal in static storage, so the
        // view outlives the call.
        return {"\x84\x31\x95\x33", 4};
    case SourceEncoding::Utf8:
        return {"\xEF\xBB\xBF", 3};
    case SourceEncoding::Utf16Le:
        return {"\xFF\xFE", 2};
    case SourceEncoding::Utf16Be:
        return {"\xFE\xFF", 2};
    case SourceEncoding::Gbk:
    case SourceEncoding::Big5:
    case SourceEncoding::Auto:
        // Encodings without a mark fall through to the empty view below, as does Auto.
        break;
    }
    return {};
}

std::size_t MarkLength(SourceEncoding encoding, std::string_view start)
{
    const std::string_view mark = ByteOrderMark(encoding);
    // substr clamps to the bytes there, so a start shorter than the mark compares a shorter piece
    // and never matches. For example, UTF-8 and a start of only two bytes gives 0. An empty mark
    // also gives 0.
    return !mark.empty() && start.substr(0, mark.size()) == mark ? mark.size() : 0;
}

std::optional<SourceEncoding> ParseSourceEncoding(std::string_view name)
{
    const std::string lower = Lower(name);
    // Names are matched after lowering, so "CP936", "Gbk" and "GBK" all give Gbk.
    if (lower == "gbk" || lower == "cp936")
    {
        return SourceEncoding::Gbk;
    }
    if (lower == "gb18030")
    {
        return SourceEncoding::Gb18030;
    }
    if (lower == "big5")
    {
        return SourceEncoding::Big5;
    }
    if (lower == "utf-8" || lower == "utf8")
    {
        return SourceEncoding::Utf8;
    }
    if (lower == "utf-16le" || lower == "utf16le")
    {
        return SourceEncoding::Utf16Le;
    }
    if (lower == "utf-16be" || lower == "utf16be")
    {
        return SourceEncoding::Utf16Be;
    }
    if (lower == "auto")
    {
        return SourceEncoding::Auto;
    }
    // Any other name, including the empty string, gives no encoding, so the caller can refuse it.
    return std::nullopt;
}

SourceEncoding AsSourceEncoding(TargetEncoding encoding)
{
    switch (encoding)
    {
    case TargetEncoding::Gb18030:
        return SourceEncoding::Gb18030;
    case TargetEncoding::Big5:
        return SourceEncoding::Big5;
    case TargetEncoding::Utf8:
        return SourceEncoding::Utf8;
    case TargetEncoding::Utf16Le:
        return SourceEncoding::Utf16Le;
    case TargetEncoding::Utf16Be:
        return SourceEncoding::Utf16Be;
    // TargetEncoding::Same has no source encoding of its own and lands, with Gbk, on the Gbk after
    // the switch.
    case TargetEncoding::Gbk:
    case TargetEncoding::Same:
        break;
    }
    return SourceEncoding::Gbk;
}

std::optional<TargetEncoding> ParseTargetEncoding(std::string_view name)
{
    // "same" is checked first because ParseSourceEncoding does not know it.
    if (Lower(name) == "same")
    {
        return TargetEncoding::Same;
    }
    // An unknown name becomes Auto through value_or, and Auto breaks to nullopt below. So "auto"
    // and unknown names are both refused as targets.
    switch (ParseSourceEncoding(name).value_or(SourceEncoding::Auto))
    {
    case SourceEncoding::Gbk:
        return TargetEncoding::Gbk;
    case SourceEncoding::Gb18030:
        return TargetEncoding::Gb18030;
    case SourceEncoding::Big5:
        return TargetEncoding::Big5;
    case SourceEncoding::Utf8:
        return TargetEncoding::Utf8;
    case SourceEncoding::Utf16Le:
        return TargetEncoding::Utf16Le;
    case SourceEncoding::Utf16Be:
        return TargetEncoding::Utf16Be;
    case SourceEncoding::Auto:
        break;
    }
    return std::nullopt;
}

std::string_view OptionName(SourceEncoding encoding)
{
    switch (encoding)
    {
    case SourceEncoding::Gb18030:
        return "gb18030";
    case SourceEncoding::Big5:
        return "big5";
    case SourceEncoding::Utf8:
        return "utf-8";
    case SourceEncoding::Utf16Le:
        return "utf-16le";
    case SourceEncoding::Utf16Be:
        return "utf-16be";
    case SourceEncoding::Auto:
        return "auto";
    // Gbk breaks out of the switch, and any value the switch does not list also returns "gbk".
    case SourceEncoding::Gbk:
        break;
    }
    return "gbk";
}

std::u16string_view DisplayName(SourceEncoding encoding)
{
    switch (encoding)
    {
    case SourceEncoding::Gb18030:
        return u"GB18030";
    case SourceEncoding::Big5:
        return u"Big5";
    case SourceEncoding::Utf8:
        return u"UTF-8";
    case SourceEncoding::Utf16Le:
        return u"UTF-16 LE";
    case SourceEncoding::Utf16Be:
        return u"UTF-16 BE";
    case SourceEncoding::Gbk:
    // Auto is shown as "GBK" too, since it shares the fallback after the switch.
    case SourceEncoding::Auto:
        break;
    }
    return u"GBK";
}

} // namespace velloc
