// Printing the chapter list.
#include "cli/list_output.h"

#include "engine/text/utf8.h"

#include <algorithm>
#include <cstdio>

namespace velloc::cli
{
namespace
{

constexpr SuspectFlag kAllFlags[] = {
    kSuspectNumberGap,     kSuspectNumberRepeat, kSuspectNumberBack, kSuspectSentence,
    kSuspectRepeatedTitle, kSuspectContents,     kSuspectTiny,       kSuspectHuge,
};

std::vector<std::string> FlagCodes(std::uint32_t flags)
{
    std::vector<std::string> codes;
    for (const SuspectFlag flag : kAllFlags)
    {
        if ((flags & flag) != 0)
        {
            codes.push_back(Utf16ToUtf8(SuspectCode(flag)));
        }
    }
    return codes;
}

std::string Joined(const std::vector<std::string>& parts, char separator)
{
    std::string out;
    for (const std::string& part : parts)
    {
        if (!out.empty())
        {
            out += separator;
        }
        out += part;
    }
    return out;
}

std::string PadLeft(const std::string& text, std::size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string PadRight(const std::string& text, std::size_t width)
{
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// Tabs and line ends would break a TSV row; a title never holds them, but a rule may.
std::string TsvField(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

std::string JsonString(const std::string& utf8)
{
    std::string out = "\"";
    for (const char c : utf8)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
            out += escaped;
        }
        else
        {
            out += c;
        }
    }
    return out + '"';
}

std::string Text(const ChapterListing& listing)
{
    if (listing.rows.empty())
    {
        return {};
    }
    struct Cells
    {
        std::string number, line, offset, size, flags, title;
    };
    std::vector<Cells> rows;
    rows.push_back({"number", "line", "offset", "size", "flags", "title"});
    for (const ChapterRow& row : listing.rows)
    {
        rows.push_back({Utf16ToUtf8(NumberInName(row)), std::to_string(row.line),
                        std::to_string(row.offset), std::to_string(row.size),
                        Joined(FlagCodes(row.flags), ','), Utf16ToUtf8(TitleInFolder(row))});
    }
    std::size_t widths[5] = {};
    for (const Cells& cells : rows)
    {
        widths[0] = std::max(widths[0], cells.number.size());
        widths[1] = std::max(widths[1], cells.line.size());
        widths[2] = std::max(widths[2], cells.offset.size());
        widths[3] = std::max(widths[3], cells.size.size());
        widths[4] = std::max(widths[4], cells.flags.size());
    }
    std::string out;
    for (const Cells& cells : rows)
    {
        out += PadLeft(cells.number, widths[0]) + "  " + PadLeft(cells.line, widths[1]) + "  " +
               PadLeft(cells.offset, widths[2]) + "  " + PadLeft(cells.size, widths[3]) + "  " +
               PadRight(cells.flags, widths[4]) + "  " + cells.title;
        while (!out.empty() && out.back() == ' ')
        {
            out.pop_back();
        }
        out += '\n';
    }
    return out;
}

std::string Tsv(const ChapterListing& listing)
{
    std::string out =
        "number\tline\toffset\tsize\ttitle\tflags\theadingNumber\tvolume\tfolder\tfile\n";
    for (const ChapterRow& row : listing.rows)
    {
        out += std::to_string(row.number) + '\t' + std::to_string(row.line) + '\t' +
               std::to_string(row.offset) + '\t' + std::to_string(row.size) + '\t' +
               TsvField(Utf16ToUtf8(row.title)) + '\t' + Joined(FlagCodes(row.flags), ',') + '\t' +
               (row.headingNumber < 0 ? "" : std::to_string(row.headingNumber)) + '\t' +
               (row.volume ? "true" : "false") + '\t' + TsvField(Utf16ToUtf8(row.folder)) + '\t' +
               TsvField(Utf16ToUtf8(row.file)) + '\n';
    }
    return out;
}

std::string Json(const ChapterListing& listing)
{
    if (listing.rows.empty())
    {
        return "[]\n";
    }
    std::string out = "[\n";
    for (std::size_t i = 0; i < listing.rows.size(); ++i)
    {
        const ChapterRow& row = listing.rows[i];
        std::vector<std::string> codes = FlagCodes(row.flags);
        for (std::string& code : codes)
        {
            code = JsonString(code);
        }
        out += "  {\"number\": " + std::to_string(row.number) +
               ", \"line\": " + std::to_string(row.line) +
               ", \"offset\": " + std::to_string(row.offset) +
               ", \"size\": " + std::to_string(row.size) +
               ", \"title\": " + JsonString(Utf16ToUtf8(row.title)) + ", \"flags\": [" +
               Joined(codes, ',') + "], \"headingNumber\": " +
               (row.headingNumber < 0 ? "null" : std::to_string(row.headingNumber)) +
               ", \"volume\": " + (row.volume ? "true" : "false") +
               ", \"folder\": " + JsonString(Utf16ToUtf8(row.folder)) +
               ", \"file\": " + JsonString(Utf16ToUtf8(row.file)) + "}" +
               (i + 1 < listing.rows.size() ? ",\n" : "\n");
    }
    return out + "]\n";
}

} // namespace

std::string FormatListing(const ChapterListing& listing, ListFormat format)
{
    switch (format)
    {
    case ListFormat::Tsv:
        return Tsv(listing);
    case ListFormat::Json:
        return Json(listing);
    case ListFormat::Text:
        break;
    }
    return Text(listing);
}

} // namespace velloc::cli
