// Where the chapter files of a run go and what they are called. Touches no file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velloc
{

// The platform's path separator.
#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// Where the file-name part of `path` starts: after its last separator (on Windows '\\' or '/'),
// 0 when it has none.
std::size_t FileNameStart(std::u16string_view path);

// The folder beside the novel that receives its chapters: the path without its extension, or,
// when the file name has none, the path followed by "_章节". The extension starts at the last dot
// of the file name and counts only when something other than dots stands before it.
std::u16string MakeOutputFolder(std::u16string_view sourcePath);

// The title of a chapter file: the heading line cut to 30 units, " .txt" appended, and the
// characters that no file name may hold removed (the ten : / \ * ? " < > | 、 and U+0000). A
// byte of the novel that is no code page 936 character shows as U+FFFD.
std::u16string MakeChapterFileTitle(std::u16string_view headingLine);

// The chapter file's name inside the output folder, appended to `out`: the number in decimal
// (with leading zeros to at least `padWidth` digits), one space, the title of `headingLine`.
// Takes no memory when `out` has room.
void AppendChapterFileName(std::u16string& out, std::int64_t chapterNumber,
                           std::u16string_view headingLine, std::int32_t padWidth = 0);

// The name of a volume's sub-folder, appended to `out`: the number as above, one space, the
// volume heading cut to 30 units without the characters a file name may not hold, and without
// the spaces and dots at its end that Windows drops from a folder's name.
void AppendVolumeFolderName(std::u16string& out, std::int64_t volumeNumber,
                            std::u16string_view headingLine, std::int32_t padWidth = 0);

// The number of decimal digits of `count` (1 for 0).
std::int32_t DecimalDigits(std::int64_t count);

// outputFolder, one separator, the number in decimal, one space, the title.
std::u16string MakeChapterFilePath(std::u16string_view outputFolder, std::int64_t chapterNumber,
                                   std::u16string_view title);

} // namespace velloc
