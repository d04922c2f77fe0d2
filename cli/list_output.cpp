// Printing the chapter list. Every format is written into one string, field by field, without a
// string of its own per cell: a list of 20,000 chapters is printed in about the time the scan
// takes for a few megabytes (bench/list_vs_wc.sh).
#include "cli/list_output.h"

#include "engine/text/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace velloc::cli
{
namespace
{

constexpr SuspectFlag kAllFlags[] = {
    kSuspectNumberGap,     kSuspectNumberRepeat, kSuspectNumberBack, kSuspectSentence,
    kSuspectRepeatedTitle, kSuspectContents,     kSuspectTiny,       kSuspectHuge,
};

// The flags' codes in UTF-8, in the order of kAllFlags.
const std::array<std::string, std::size(kAllFlags)>& FlagCodes()
{
    static const std::array<std::string, std::size(kAllFlags)> codes = []
    {
        std::array<std::string, std::size(kAllFlags)> made;
        for (std::size_t i = 0; i < made.size(); ++i)
        {
            made[i] = Utf16ToUtf8(SuspectCode(kAllFlags[i]));
        }
        return made;
    }();
    return codes;
}

// The codes of `flags` separated by commas, each quoted for JSON or as it is.
void AppendFlags(std::string& out, std::uint32_t flags, bool quoted)
{
    bool first = true;
    for (std::size_t i = 0; i < std::size(kAllFlags); ++i)
    {
        if ((flags & kAllFlags[i]) == 0)
        {
            continue;
        }
        if (!first)
        {
            out += ',';
        }
        first = false;
        if (quoted)
        {
            out += '"';
        }
        out += FlagCodes()[i]; // the codes hold neither quotes nor backslashes
        if (quoted)
        {
            out += '"';
        }
    }
}

std::size_t FlagsWidth(std::uint32_t flags)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < std::size(kAllFlags); ++i)
    {
        if ((flags & kAllFlags[i]) != 0)
        {
            width += (width > 0 ? 1 : 0) + FlagCodes()[i].size();
        }
    }
    return width;
}

template <typename Integer> void AppendDecimal(std::string& out, Integer value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end.ptr);
}

template <typename Integer> std::size_t DecimalWidth(Integer value)
{
    char digits[24];
    return static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr -
                                    digits);
}

void AppendSpaces(std::string& out, std::size_t count)
{
    out.append(count, ' ');
}

// Tabs and line ends would break a TSV row; a title never holds them, but a rule may.
void AppendTsvField(std::string& out, std::u16string_view text)
{
    const std::size_t start = out.size();
    AppendUtf16AsUtf8(text, out);
    std::replace_if(
        out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
        [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
}

bool NeedsJsonEscape(char c)
{
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

// `text` as a JSON string. Most texts need no escape and are appended as they are; `scratch`
// holds the UTF-8 of one that does.
void AppendJsonString(std::string& out, std::u16string_view text, std::string& scratch)
{
    out += '"';
    const std::size_t start = out.size();
    AppendUtf16AsUtf8(text, out);
    const auto from = out.begin() + static_cast<std::ptrdiff_t>(start);
    if (std::find_if(from, out.end(), NeedsJsonEscape) != out.end())
    {
        scratch.assign(from, out.end());
        out.resize(start);
        for (const char c : scratch)
        {
            if (c == '"' || c == '\\')
            {
                out += '\\';
                out += c;
            }
            else if (NeedsJsonEscape(c))
            {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x",
                              static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped;
            }
            else
            {
                out += c;
            }
        }
    }
    out += '"';
}

// The title with its volume's folder and a separator before it, in UTF-8 (TitleInFolder).
void AppendTitleInFolder(std::string& out, const ChapterRow& row)
{
    if (!row.folder.empty())
    {
        AppendUtf16AsUtf8(std::u16string_view(row.file).substr(0, row.folder.size() + 1), out);
    }
    AppendUtf16AsUtf8(row.title, out);
}

std::string Text(const ChapterListing& listing)
{
    if (listing.rows.empty())
    {
        return {};
    }
    constexpr std::string_view kHeads[] = {"number", "line", "offset", "size", "flags", "title"};
    // The numbers as the names write them, in the rows' order; ASCII digits all.
    std::vector<std::string> numbers;
    numbers.reserve(listing.rows.size());
    std::size_t widths[5] = {kHeads[0].size(), kHeads[1].size(), kHeads[2].size(), kHeads[3].size(),
                             kHeads[4].size()};
    for (const ChapterRow& row : listing.rows)
    {
        numbers.push_back(Utf16ToUtf8(NumberInName(row)));
        widths[0] = std::max(widths[0], numbers.back().size());
        widths[1] = std::max(widths[1], DecimalWidth(row.line));
        widths[2] = std::max(widths[2], DecimalWidth(row.offset));
        widths[3] = std::max(widths[3], DecimalWidth(row.size));
        widths[4] = std::max(widths[4], FlagsWidth(row.flags));
    }
    std::string out;
    out.reserve((listing.rows.size() + 1) *
                (widths[0] + widths[1] + widths[2] + widths[3] + widths[4] + 10 + 60));
    // Each line ends without the spaces that padded it (or that ended its title).
    const auto endLine = [&out]
    {
        while (!out.empty() && out.back() == ' ')
        {
            out.pop_back();
        }
        out += '\n';
    };
    for (std::size_t column = 0; column < 4; ++column)
    {
        AppendSpaces(out, widths[column] - kHeads[column].size());
        out += kHeads[column];
        out += "  ";
    }
    out += kHeads[4];
    AppendSpaces(out, widths[4] - kHeads[4].size());
    out += "  ";
    out += kHeads[5];
    endLine();
    for (std::size_t i = 0; i < listing.rows.size(); ++i)
    {
        const ChapterRow& row = listing.rows[i];
        AppendSpaces(out, widths[0] - numbers[i].size());
        out += numbers[i];
        out += "  ";
        AppendSpaces(out, widths[1] - DecimalWidth(row.line));
        AppendDecimal(out, row.line);
        out += "  ";
        AppendSpaces(out, widths[2] - DecimalWidth(row.offset));
        AppendDecimal(out, row.offset);
        out += "  ";
        AppendSpaces(out, widths[3] - DecimalWidth(row.size));
        AppendDecimal(out, row.size);
        out += "  ";
        AppendFlags(out, row.flags, false);
        AppendSpaces(out, widths[4] - FlagsWidth(row.flags));
        out += "  ";
        AppendTitleInFolder(out, row);
        endLine();
    }
    return out;
}

std::string Tsv(const ChapterListing& listing)
{
    std::string out =
        "number\tline\toffset\tsize\ttitle\tflags\theadingNumber\tvolume\tfolder\tfile\n";
    out.reserve(out.size() + listing.rows.size() * 160);
    for (const ChapterRow& row : listing.rows)
    {
        AppendDecimal(out, row.number);
        out += '\t';
        AppendDecimal(out, row.line);
        out += '\t';
        AppendDecimal(out, row.offset);
        out += '\t';
        AppendDecimal(out, row.size);
        out += '\t';
        AppendTsvField(out, row.title);
        out += '\t';
        AppendFlags(out, row.flags, false);
        out += '\t';
        if (row.headingNumber >= 0)
        {
            AppendDecimal(out, row.headingNumber);
        }
        out += '\t';
        out += row.volume ? "true" : "false";
        out += '\t';
        AppendTsvField(out, row.folder);
        out += '\t';
        AppendTsvField(out, row.file);
        out += '\n';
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
    out.reserve(listing.rows.size() * 320);
    std::string scratch;
    for (std::size_t i = 0; i < listing.rows.size(); ++i)
    {
        const ChapterRow& row = listing.rows[i];
        out += "  {\"number\": ";
        AppendDecimal(out, row.number);
        out += ", \"line\": ";
        AppendDecimal(out, row.line);
        out += ", \"offset\": ";
        AppendDecimal(out, row.offset);
        out += ", \"size\": ";
        AppendDecimal(out, row.size);
        out += ", \"title\": ";
        AppendJsonString(out, row.title, scratch);
        out += ", \"flags\": [";
        AppendFlags(out, row.flags, true);
        out += "], \"headingNumber\": ";
        if (row.headingNumber < 0)
        {
            out += "null";
        }
        else
        {
            AppendDecimal(out, row.headingNumber);
        }
        out += ", \"volume\": ";
        out += row.volume ? "true" : "false";
        out += ", \"folder\": ";
        AppendJsonString(out, row.folder, scratch);
        out += ", \"file\": ";
        AppendJsonString(out, row.file, scratch);
        if (!listing.headingDecision.empty())
        {
            // Only with --auto-headings: the form the run decided this heading has.
            out += ", \"headingForm\": ";
            AppendJsonString(out, row.headingForm, scratch);
        }
        out += i + 1 < listing.rows.size() ? "},\n" : "}\n";
    }
    out += "]\n";
    return out;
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
