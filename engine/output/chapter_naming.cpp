// Output folder, chapter file title and chapter file path.
#include "engine/output/chapter_naming.h"

#include "engine/text/cp936.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace velloc
{

// On Windows both separators end the directory part, so "C:\a/b.txt" gives 5. Elsewhere a
// backslash is an ordinary file-name character.
std::size_t FileNameStart(std::u16string_view path)
{
#ifdef _WIN32
    const std::size_t slash = path.find_last_of(u"/\\");
#else
    const std::size_t slash = path.find_last_of(u'/');
#endif
    // Without a separator the whole path is the file name, hence 0.
    return slash == std::u16string_view::npos ? 0 : slash + 1;
}

std::u16string MakeOutputFolder(std::u16string_view sourcePath)
{
    const std::size_t nameStart = FileNameStart(sourcePath);
    const std::u16string_view name = sourcePath.substr(nameStart);
    const std::size_t dot = name.find_last_of(u'.');
    // Something other than dots must stand before the last dot. So ".txt" and ".." count as having
    // no extension and get the suffix, while "a.b.txt" loses only ".txt".
    const bool hasExtension =
        dot != std::u16string_view::npos &&
        name.substr(0, dot).find_first_not_of(u'.') != std::u16string_view::npos;
    if (hasExtension)
    {
        // nameStart + dot is the dot's index in the whole path, so the folder keeps the directory
        // part and the name up to the dot.
        return std::u16string(sourcePath.substr(0, nameStart + dot));
    }
    return std::u16string(sourcePath) + u"_章节";
}

namespace
{

// The units no file name may hold: U+0000, : / \ * ? " < > | and 、. All but 、 are ASCII, so
// that a table answers for them (every chapter is named: this runs for each unit of a title).
bool IsRemovedFromNames(char16_t unit)
{
    // The table is built once at compile time; index 0 stands for U+0000.
    static constexpr auto kAscii = []
    {
        std::array<bool, 128> removed{};
        for (const char c : std::string_view(":/\\*?\"<>|"))
        {
            removed[static_cast<unsigned char>(c)] = true;
        }
        removed[0] = true;
        return removed;
    }();
    // Units from 128 upward bypass the table, and U+3001 is the only one of them removed.
    return unit < 128 ? kAscii[unit] : unit == u'\u3001';
}

void AppendTitleUnits(std::u16string& out, std::u16string_view headingLine)
{
    // The cut counts units of the heading before any are removed, so removed characters shorten
    // the title rather than letting later ones in.
    constexpr std::size_t kTitleUnits = 30;
    char16_t previous = 0;
    for (const char16_t unit : headingLine.substr(0, kTitleUnits))
    {
        if (IsRemovedFromNames(unit))
        {
            continue;
        }
        // The low half of a pair (an emoji, a character beyond the BMP) is no escape.
        out += IsByteEscapeAfter(previous, unit) ? u'\uFFFD' : unit;
        // previous is the last unit kept, so a removed character between two units does not
        // separate them for IsByteEscapeAfter.
        previous = unit;
    }
}

void AppendChapterFileTitle(std::u16string& out, std::u16string_view headingLine)
{
    AppendTitleUnits(out, headingLine);
    out += u" .txt";
}

void AppendNumber(std::u16string& out, std::int64_t number, std::int32_t padWidth = 0)
{
    // 24 chars hold any int64 in decimal, sign included (at most 20).
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    const auto count = static_cast<std::int32_t>(end.ptr - digits);
    // Padding only lengthens: 7 with padWidth 3 gives "007", while 1234 stays "1234".
    if (padWidth > count)
    {
        out.append(static_cast<std::size_t>(padWidth - count), u'0');
    }
    out.append(digits, end.ptr);
}

} // namespace

std::u16string MakeChapterFileTitle(std::u16string_view headingLine)
{
    std::u16string title;
    // At most 30 units of heading plus the five of " .txt", so the append never has to grow the
    // string.
    title.reserve(std::min<std::size_t>(headingLine.size(), 30) + 5);
    AppendChapterFileTitle(title, headingLine);
    return title;
}

void AppendChapterFileName(std::u16string& out, std::int64_t chapterNumber,
                           std::u16string_view headingLine, std::int32_t padWidth)
{
    AppendNumber(out, chapterNumber, padWidth);
    out += u' ';
    AppendChapterFileTitle(out, headingLine);
}

void AppendVolumeFolderName(std::u16string& out, std::int64_t volumeNumber,
                            std::u16string_view headingLine, std::int32_t padWidth)
{
    AppendNumber(out, volumeNumber, padWidth);
    out += u' ';
    const std::size_t titleStart = out.size();
    AppendTitleUnits(out, headingLine);
    // Only the title is trimmed, never the number or its space, since titleStart marks where the
    // title begins. "3 Part. . " becomes "3 Part".
    while (out.size() > titleStart && (out.back() == u' ' || out.back() == u'.'))
    {
        out.pop_back();
    }
    if (out.size() == titleStart)
    {
        // Drops the separating space, so the name is "12" rather than "12 ".
        out.pop_back(); // nothing of the heading is left: the number alone
    }
}

std::int32_t DecimalDigits(std::int64_t count)
{
    std::int32_t digits = 1;
    // 0..9 give 1, 10 gives 2, 999 gives 3; any negative count gives 1.
    for (; count >= 10; count /= 10)
    {
        ++digits;
    }
    return digits;
}

std::u16string MakeChapterFilePath(std::u16string_view outputFolder, std::int64_t chapterNumber,
                                   std::u16string_view title)
{
    std::u16string path(outputFolder);
    path += kPathSeparator;
    // Unpadded, unlike the number AppendChapterFileName writes.
    AppendNumber(path, chapterNumber);
    path += u' ';
    path += title;
    return path;
}

} // namespace velloc
