// Printing the chapter list. Every format is written field by field into one buffer, without a
// string of its own per cell, and the buffer goes out in pieces of about 64 KiB: a list of
// 20,000 chapters is printed in about the time the scan takes for a few megabytes
// (bench/list_vs_wc.sh), and the printing costs no memory per chapter (bench/memory_chapters.py).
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

// The flags as the text list shows them to people, in Chinese, in the order of kAllFlags; TSV
// and JSON, which programs read, keep the codes.
const std::array<std::string, std::size(kAllFlags)> kFlagLabels = {
    "跳号", "重号", "倒号", "像句子", "重名", "像目录", "太短", "太长",
};

// The columns a terminal gives `text`: two for a character from U+0800 on (the labels' and
// the heads' CJK characters), one for any other.
std::size_t Columns(std::string_view text)
{
    std::size_t columns = 0;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        columns += byte >= 0xE0 ? 2 : (byte & 0xC0) == 0x80 ? 0 : 1;
    }
    return columns;
}

// The codes of `flags` separated by commas, each quoted for JSON or as it is; with `labels`,
// the text list's labels instead.
void AppendFlags(std::string& out, std::uint32_t flags, bool quoted, bool labels = false)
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
        out += labels ? kFlagLabels[i] : FlagCodes()[i]; // neither holds quotes nor backslashes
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
            width += (width > 0 ? 1 : 0) + Columns(kFlagLabels[i]);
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

// The UTF-8 of `text` with the bytes `needs` picks rewritten by `escape` (into `out`); a text
// with none is appended as it is. `scratch` holds the UTF-8 of one that has some.
template <typename Needs, typename Escape>
void AppendEscaped(std::string& out, std::u16string_view text, std::string& scratch,
                   const Needs& needs, const Escape& escape)
{
    const std::size_t start = out.size();
    AppendUtf16AsUtf8(text, out);
    const auto from = out.begin() + static_cast<std::ptrdiff_t>(start);
    if (std::find_if(from, out.end(), needs) == out.end())
    {
        return;
    }
    scratch.assign(from, out.end());
    out.resize(start);
    for (std::size_t i = 0; i < scratch.size(); ++i)
    {
        i += escape(out, std::string_view(scratch).substr(i));
    }
}

void AppendUnicodeEscape(std::string& out, unsigned code)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
    out += escaped;
}

// TSV's escapes: a TAB, CR or LF would break the row, so each is written as \t, \r or \n, and a
// backslash as \\ (so that the escapes read back). A title may hold them: a rule may take any
// line as a heading, and a file name keeps them on a system that allows them.
void AppendTsvField(std::string& out, std::u16string_view text, std::string& scratch)
{
    AppendEscaped(
        out, text, scratch, [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\\'; },
        [](std::string& to, std::string_view rest)
        {
            const char c = rest.front();
            if (c == '\t' || c == '\n' || c == '\r' || c == '\\')
            {
                to += '\\';
                to += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
            }
            else
            {
                to += c;
            }
            return std::size_t{0};
        });
}

// For people at a terminal: every control character is shown, not sent. TAB, CR and LF as \t,
// \r and \n, a backslash as \\, any other C0 control, DEL and the C1 controls (U+0080 to
// U+009F, some of which terminals obey) as \u001b and the like.
bool IsTextEscapeStart(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || byte == 0xC2 || c == '\\';
}

std::size_t EscapeTextByte(std::string& to, std::string_view rest)
{
    const auto byte = static_cast<unsigned char>(rest.front());
    if (byte == 0xC2 && rest.size() > 1 && static_cast<unsigned char>(rest[1]) >= 0x80 &&
        static_cast<unsigned char>(rest[1]) <= 0x9F)
    {
        AppendUnicodeEscape(to, static_cast<unsigned char>(rest[1]));
        return 1;
    }
    switch (rest.front())
    {
    case '\t':
        to += "\\t";
        break;
    case '\r':
        to += "\\r";
        break;
    case '\n':
        to += "\\n";
        break;
    case '\\':
        to += "\\\\";
        break;
    default:
        if (byte < 0x20 || byte == 0x7F)
        {
            AppendUnicodeEscape(to, byte);
        }
        else
        {
            to += rest.front();
        }
    }
    return 0;
}

void AppendTextField(std::string& out, std::u16string_view text, std::string& scratch)
{
    AppendEscaped(out, text, scratch, IsTextEscapeStart, EscapeTextByte);
}

bool NeedsJsonEscape(char c)
{
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

// `text` as a JSON string.
void AppendJsonString(std::string& out, std::u16string_view text, std::string& scratch)
{
    out += '"';
    AppendEscaped(out, text, scratch, NeedsJsonEscape,
                  [](std::string& to, std::string_view rest)
                  {
                      const char c = rest.front();
                      if (c == '"' || c == '\\')
                      {
                          to += '\\';
                          to += c;
                      }
                      else if (NeedsJsonEscape(c))
                      {
                          AppendUnicodeEscape(to, static_cast<unsigned char>(c));
                      }
                      else
                      {
                          to += c;
                      }
                      return std::size_t{0};
                  });
    out += '"';
}

// The output buffer, handed on whenever it holds a piece's worth.
class Pieces
{
public:
    explicit Pieces(const ListingOutput& output) : m_output(output)
    {
        m_out.reserve(kPiece + 4096);
    }
    std::string& out() { return m_out; }
    // After each row: a full piece goes out.
    void RowDone()
    {
        if (m_out.size() >= kPiece)
        {
            Flush();
        }
    }
    void Flush()
    {
        if (!m_out.empty())
        {
            m_output(m_out);
            m_out.clear();
        }
    }

private:
    static constexpr std::size_t kPiece = std::size_t{64} * 1024;
    const ListingOutput& m_output;
    std::string m_out;
};

// The title with its volume's folder and a separator before it, in UTF-8 (TitleInFolder),
// escaped for people.
void AppendTitleInFolder(std::string& out, const ChapterRow& row, std::string& scratch)
{
    if (!row.folder.empty())
    {
        AppendTextField(out, std::u16string_view(row.file).substr(0, row.folder.size() + 1),
                        scratch);
    }
    AppendTextField(out, row.title, scratch);
}

// The number as the file's name writes it (NumberInName): ASCII digits, without a string of
// its own.
std::string_view NumberOf(const ChapterRow& row, std::string& digits)
{
    std::u16string_view name(row.file);
    if (!row.folder.empty())
    {
        name.remove_prefix(std::min(name.size(), row.folder.size() + 1));
    }
    name = name.substr(0, name.find(u' '));
    digits.clear();
    if (name.empty())
    {
        AppendDecimal(digits, row.number); // a row made without a file
    }
    else
    {
        AppendUtf16AsUtf8(name, digits);
    }
    return digits;
}

void Text(const ChapterListing& listing, Pieces& pieces)
{
    if (listing.rows.empty())
    {
        return;
    }
    constexpr std::string_view kHeads[] = {"编号", "行号", "位置", "大小", "可疑", "标题"};
    std::size_t widths[5] = {Columns(kHeads[0]), Columns(kHeads[1]), Columns(kHeads[2]),
                             Columns(kHeads[3]), Columns(kHeads[4])};
    std::string digits;
    for (const ChapterRow& row : listing.rows)
    {
        widths[0] = std::max(widths[0], NumberOf(row, digits).size());
        widths[1] = std::max(widths[1], DecimalWidth(row.line));
        widths[2] = std::max(widths[2], DecimalWidth(row.offset));
        widths[3] = std::max(widths[3], DecimalWidth(row.size));
        widths[4] = std::max(widths[4], FlagsWidth(row.flags));
    }
    std::string& out = pieces.out();
    std::string scratch;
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
        AppendSpaces(out, widths[column] - Columns(kHeads[column]));
        out += kHeads[column];
        out += "  ";
    }
    out += kHeads[4];
    AppendSpaces(out, widths[4] - Columns(kHeads[4]));
    out += "  ";
    out += kHeads[5];
    endLine();
    for (const ChapterRow& row : listing.rows)
    {
        const std::string_view number = NumberOf(row, digits);
        AppendSpaces(out, widths[0] - number.size());
        out += number;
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
        AppendFlags(out, row.flags, false, true);
        AppendSpaces(out, widths[4] - FlagsWidth(row.flags));
        out += "  ";
        AppendTitleInFolder(out, row, scratch);
        endLine();
        pieces.RowDone();
    }
}

void Tsv(const ChapterListing& listing, Pieces& pieces)
{
    std::string& out = pieces.out();
    out += "number\tline\toffset\tsize\ttitle\tflags\theadingNumber\tvolume\tfolder\tfile\n";
    std::string scratch;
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
        AppendTsvField(out, row.title, scratch);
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
        AppendTsvField(out, row.folder, scratch);
        out += '\t';
        AppendTsvField(out, row.file, scratch);
        out += '\n';
        pieces.RowDone();
    }
}

void Json(const ChapterListing& listing, Pieces& pieces)
{
    std::string& out = pieces.out();
    if (listing.rows.empty())
    {
        out += "[]\n";
        return;
    }
    out += "[\n";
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
        pieces.RowDone();
    }
    out += "]\n";
}

} // namespace

void WriteListing(const ChapterListing& listing, ListFormat format, const ListingOutput& output)
{
    Pieces pieces(output);
    switch (format)
    {
    case ListFormat::Tsv:
        Tsv(listing, pieces);
        break;
    case ListFormat::Json:
        Json(listing, pieces);
        break;
    case ListFormat::Text:
        Text(listing, pieces);
        break;
    }
    pieces.Flush();
}

std::string FormatListing(const ChapterListing& listing, ListFormat format)
{
    std::string all;
    WriteListing(listing, format, [&all](std::string_view piece) { all += piece; });
    return all;
}

} // namespace velloc::cli
