// The texts of a split run, character for character. "%1", "%2", "%3" are replaced by
// FormatText; "\n" separates lines.
#pragma once

#include "engine/io/file_error_texts.h"
#include "engine/output/output_texts.h"
#include "engine/scan/scan_texts.h"
#include "engine/text/format_text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velloc::messages
{

inline constexpr std::u16string_view kRefusalCaption = u"错了";

inline constexpr std::u16string_view kSettingMissing =
    u"设置不合理\ntxt文件、章节名称包含字符不能为空，字数限制不小于5";
inline constexpr std::u16string_view kNoKeywordPiece = u"设置不合理\n至少有一个分隔的空格";
inline constexpr std::u16string_view kNoVolumeKeywordPiece =
    u"设置不合理\n卷名称包含字符至少有一个分隔的空格";
inline constexpr std::u16string_view kPadWidthRefused = u"设置不合理\n编号位数应在 1 到 18 之间";
inline constexpr std::u16string_view kCompleted = u"分割完成，打开看看吧!!\n各章节位于文件夹 %1";

// Lines added to the completion message (and kChaptersLost, from scan/scan_texts.h).
inline constexpr std::u16string_view kNoHeadingFound =
    u"\n没有找到任何章节标题行，没有写出章节文件。";
inline constexpr std::u16string_view kLooksLikeUtf8 =
    u"\n这个文件看起来是 UTF-8 编码，而不是 GBK 编码。";
inline constexpr std::u16string_view kLooksLikeUtf16 =
    u"\n这个文件看起来是 UTF-16 编码，而不是 GBK 编码。";
inline constexpr std::u16string_view kLooksLikeEncoding =
    u"\n这个文件看起来是 %1 编码，而不是 GBK 编码。";
inline constexpr std::u16string_view kLeftoversFound =
    u"\n文件夹里还有 %1 个以前留下的章节文件，不是这次写出的。";
inline constexpr std::u16string_view kLeftoversRemoved =
    u"\n写出之前，先删除了文件夹里 %1 个以前留下的章节文件。";
inline constexpr std::u16string_view kCleanRefusedLink =
    u"\n输出文件夹的名字是一个链接，没有删除其中以前留下的章节文件。";
inline constexpr std::u16string_view kLinesBeforeFirstHeading =
    u"\n第一个章节标题之前的 %1 行没有写入任何章节文件。";

// The encoding a novel was read in, when it is not the default; with auto, how it was decided.
inline constexpr std::u16string_view kReadAs = u"\n按 %1 编码读取。";
inline constexpr std::u16string_view kReadAsDetected = u"\n按 %1 编码读取（自动识别：%2）。";
inline constexpr std::u16string_view kDetectedByMark = u"文件开头的字节顺序标记";
inline constexpr std::u16string_view kDetectedByUnits = u"每两个字节读作一个字符都像文字";
inline constexpr std::u16string_view kDetectedValidUtf8 = u"整个文件都是有效的 UTF-8";
inline constexpr std::u16string_view kDetectedByFrequency = u"哪种读法里常用汉字最多";
inline constexpr std::u16string_view kDetectedNothing = u"文件里只有 ASCII 字符";
inline constexpr std::u16string_view kDetectedMarkIgnored =
    u"文件开头有 UTF-8 的字节顺序标记，但后面的内容不是 UTF-8，没有按标记读取；";
// A novel in UTF-32, which no reading of Velloc's can split.
inline constexpr std::u16string_view kUtf32Refused =
    u"这个文件是 UTF-32 编码（开头是 UTF-32 的字节顺序标记），Velloc 不能读取 UTF-32：%1\n"
    u"请先把它另存为 UTF-8 或 UTF-16 编码，再分割。";
inline constexpr std::u16string_view kLooksLikeUtf32 =
    u"\n这个文件看起来是 UTF-32 编码，Velloc 不能读取，请先另存为 UTF-8 或 UTF-16 编码。";
// Bytes of the novel that are no character of the encoding read: kept as they are.
inline constexpr std::u16string_view kBadBytes =
    u"\n有 %1 个字节不是有效的 %2 字符，原样保留，第一个在第 %3 行。";
// The chapter list, and the suspects it found.
inline constexpr std::u16string_view kChaptersListed = u"%1 个章节";
inline constexpr std::u16string_view kSuspectsAmong = u"，其中 %1 个可疑";
// A split whose chapters hold suspects: the list's count, and (%3) how the host lists the
// chapters to look at them (RunHost::ChapterListCommand), when it names a way.
inline constexpr std::u16string_view kSuspectsInSplit = u"\n%1 个章节，其中 %2 个可疑。";
inline constexpr std::u16string_view kSuspectsInSplitSeeList =
    u"\n%1 个章节，其中 %2 个可疑，可以用 %3 查看。";
// Lines an expression rule could not decide within its step limit.
inline constexpr std::u16string_view kUndecidedLines =
    u"\n规则在 %1 行上超出了匹配步数的上限，这些行当作正文；第一行是第 %2 行：%3";
// Lines longer than the part of a line an expression rule is given, which that part did not
// decide; the first line's first units follow.
inline constexpr std::u16string_view kUndecidedLongLines =
    u"\n有 %1 行长过 %2 个字，规则只看它们的开头，判断不了，这些行当作正文；第一行是第 %3 行：";

// Heading options refused before a run reads or writes anything.
inline constexpr std::u16string_view kBadExpression = u"规则表达式无效：%1\n在第 %2 个字符处：%3";
inline constexpr std::u16string_view kNoExpressionEngine = u"无法使用规则表达式：%1";
inline constexpr std::u16string_view kRulesUnreadable = u"无法读取规则文件 %1\n%2";
inline constexpr std::u16string_view kRulesMalformed = u"规则文件 %1 的格式不对：%2";
inline constexpr std::u16string_view kNoSuchRule = u"规则文件 %1 里没有名为 %2 的规则。";
inline constexpr std::u16string_view kNoEnabledRule = u"规则文件 %1 里没有启用的规则。";
inline constexpr std::u16string_view kBadRuleInFile =
    u"规则文件 %1 里的规则“%2”的 \"rule\" 不对。\n";
inline constexpr std::u16string_view kRulesFileTooLarge = u"文件太大，不像是规则文件";
inline constexpr std::u16string_view kOnlyEmptyRules =
    u"规则文件 %1 里要用的规则 %2 的 \"rule\" 是空的：空的表达式会把每一行都当作标题。";
// A line of the completion message.
inline constexpr std::u16string_view kEmptyRulesSkipped =
    u"\n规则 %1 的 \"rule\" 是空的，没有使用（空的表达式会把每一行都当作标题）。";
inline constexpr std::u16string_view kRuleNameWithoutFile =
    u"指定了规则名称 %1，但没有指定规则文件。";
inline constexpr std::u16string_view kNotHeadingPastEnd =
    u"不是标题的行号 %1 超出了小说的范围：%2 只有 %3 行。";
inline constexpr std::u16string_view kNotHeadingNotPositive = u"不是标题的行号必须从 1 开始：%1";
// The book (--epub).
inline constexpr std::u16string_view kCompletedBookOnly = u"分割完成，打开看看吧!!\n电子书位于 %1";
inline constexpr std::u16string_view kBookWritten = u"\n电子书位于 %1";
inline constexpr std::u16string_view kBookReplaced =
    u"\n电子书里有 %1 个字符无法照原样写入：控制字符略去了，不成字符的字节写成了 \uFFFD。";
inline constexpr std::u16string_view kEpubUnavailable =
    u"设置不合理\n这个版本不能写 EPUB 电子书（构建时没有 libdeflate 和 zlib）。";

// A run that converted its chapters into another encoding.
inline constexpr std::u16string_view kWrittenAs = u"\n按 %1 编码写出。";
inline constexpr std::u16string_view kUnconverted =
    u"\n已写出，但有 %1 个字符无法转换，写成了替代字符，第一个在 %2 的第 %3 行。";

// A run that the host cancelled.
inline constexpr std::u16string_view kCancelled =
    u"分割已取消。\n已写完的 %1 个章节文件位于文件夹 %2，正在写的章节和之后的章节没有写出。";
// The same before any chapter file was written into a folder the run made (and removed again),
// and with only the book, which a cancel gives up.
inline constexpr std::u16string_view kCancelledNothingWritten = u"分割已取消，没有写出章节文件。";
// The same when the cancel came after the last chapter, while the book was being finished.
inline constexpr std::u16string_view kCancelledAfterChapters =
    u"分割已取消，这时章节都已分割完：写出的 %1 个章节文件位于文件夹 %2。";
inline constexpr std::u16string_view kCancelledBookOnly = u"分割已取消，没有写出电子书。";
inline constexpr std::u16string_view kCancelledNoBook =
    u"\n电子书没有写出（已有的同名电子书保持原样）。";

// Failures that end a run before it writes anything.
inline constexpr std::u16string_view kSourceNotOpened = u"无法打开txt文件 %1\n%2";
// A run that ran out of memory, and the novel it was reading (its full path).
inline constexpr std::u16string_view kOutOfMemory = u"处理txt文件 %1 时内存不足。";
inline constexpr std::u16string_view kFolderUnusable = u"无法创建文件夹 %1\n%2";

// The heading form decided from the novel (--auto-headings): %1 the forms, %2 the main form's
// headings, %3 their numbers ("1–120").
inline constexpr std::u16string_view kAutoHeadingsDecided =
    u"\n按%1识别章节标题（自动识别：%2 个标题依次编号 %3）。";
inline constexpr std::u16string_view kAutoHeadingsDecidedGaps =
    u"\n按%1识别章节标题（自动识别：%2 个标题，编号 %3，不全是依次编号）。";
inline constexpr std::u16string_view kAutoHeadingsNone =
    u"\n自动识别没有找到依次编号的章节标题，按章节名称包含字符识别。";
inline constexpr std::u16string_view kAutoHeadingsWithRule =
    u"设置不合理\n自动识别章节标题（--auto-headings）不能与 --rule 或 --rules 同时使用";
// A run that found no heading, when lines of a heading form are there: %1 lines, %2 the form,
// %3 the keywords that find it.
inline constexpr std::u16string_view kSuggestKeywords =
    u"有 %1 行形如%2：可以用 -k \"%3\" 或 --auto-headings 再分割一次。";
inline constexpr std::u16string_view kSuggestAutoHeadings =
    u"有 %1 行形如%2：可以用 --auto-headings 再分割一次。";

// The limit field and the limit option.
inline constexpr std::u16string_view kNotAnInteger = u"请输入一个整数。";

// File errors, by cause: kFileErrorGeneric, kFileErrorDiskFull, kFileErrorTooLarge,
// kFileErrorNotMade, in io/file_error_texts.h (the file error makes its own text).
// kChaptersStoppedByBook: in output/output_texts.h (the book's sink adds it to its error).

// What the command line adds to a run's messages, where a terminal shows them: the count of
// chapter files, how to remove the leftovers of an earlier split, what a run that found no
// heading looked for, and how a single keyword is given.
inline constexpr std::u16string_view kChapterFilesWritten = u"\n写出了 %1 个章节文件。";
inline constexpr std::u16string_view kLeftoversCleanHint =
    u"\n加上 %1 再分割一次，就会先删除它们。";
inline constexpr std::u16string_view kLookedForKeywords =
    u"\n找的是含有 %1 里每一个关键词、不超过 %2 个字的行（字数限制 %3）。";
inline constexpr std::u16string_view kLookedForRule =
    u"\n找的是规则 %1 匹配的、不超过 %2 个字的行（字数限制 %3）。";
inline constexpr std::u16string_view kLookedForRulesFile =
    u"\n找的是规则文件 %1 的规则匹配的、不超过 %2 个字的行（字数限制 %3）。";
inline constexpr std::u16string_view kSingleKeywordHint =
    u"\n只有一个词时在它后面加一个空格，例如 -k '章 '。";

// Replaces %1, %2 and %3 in `pattern` by the arguments given (text/format_text.h).
using velloc::FormatText;

// Numbers in decimal digits, plain and in groups of three (text/format_text.h).
using velloc::Decimal;
using velloc::GroupedDecimal;

} // namespace velloc::messages
