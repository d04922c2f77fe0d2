// Output folder, chapter file title and chapter file path.
#include "engine/chapter_naming.h"

#include "engine/cp936.h"

#include <string>

namespace velloc
{

std::u16string MakeOutputFolder(std::u16string_view sourcePath)
{
    std::size_t nameStart = sourcePath.find_last_of(kPathSeparator);
#ifdef _WIN32
    // On Windows a forward slash separates too; whichever separator comes later marks where the
    // name starts.
    const std::size_t slash = sourcePath.find_last_of(u'/');
    if (slash != std::u16string_view::npos &&
        (nameStart == std::u16string_view::npos || slash > nameStart))
    {
        nameStart = slash;
    }
#endif
    nameStart = nameStart == std::u16string_view::npos ? 0 : nameStart + 1;
    const std::u16string_view name = sourcePath.substr(nameStart);
    const std::size_t dot = name.find_last_of(u'.');
    // An extension needs a dot with something other than dots before it: book.txt has one,
    // .profile has none.
    const bool hasExtension =
        dot != std::u16string_view::npos &&
        name.substr(0, dot).find_first_not_of(u'.') != std::u16string_view::npos;
    if (hasExtension)
    {
        // For /a/book.txt the name starts at 3 and its dot at 4, so the folder is /a/book.
        return std::u16string(sourcePath.substr(0, nameStart + dot));
    }
    // A name without an extension cannot lose one, so the folder gets a suffix instead, as notes
    // becomes notes_章节.
    return std::u16string(sourcePath) + u"_章节";
}

std::u16string MakeChapterFileTitle(std::u16string_view headingLine)
{
    constexpr std::size_t kTitleUnits = 30;
    constexpr std::u16string_view kRemoved = u":/\\*?\"<>|\u3001";
    // Cut before the filter below, so removed characters shorten the title further: 第1章: 开始
    // becomes 第1章 开始 .txt.
    std::u16string cut(headingLine.substr(0, kTitleUnits));
    cut += u" .txt";
    std::u16string title;
    title.reserve(cut.size());
    for (char16_t unit : cut)
    {
        if (unit == u'\0' || kRemoved.find(unit) != std::u16string_view::npos)
        {
            continue;
        }
        title += cp936::IsByteEscape(unit) ? u'\uFFFD' : unit;
    }
    return title;
}

std::u16string MakeChapterFilePath(std::u16string_view outputFolder, std::int64_t chapterNumber,
                                   std::u16string_view title)
{
    std::u16string path(outputFolder);
    path += kPathSeparator;
    const std::string number = std::to_string(chapterNumber);
    // to_string gives ASCII digits, each widened to one UTF-16 unit; chapter 12 becomes folder,
    // separator, 12, a space, then the title.
    path.append(number.begin(), number.end());
    path += u' ';
    path += title;
    return path;
}

} // namespace velloc
