// The texts of a split run, character for character. "%1", "%2", "%3" are replaced by
// FormatText; "\n" separates lines.
#pragma once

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

// Lines added to the completion message.
inline constexpr std::u16string_view kChaptersLost =
    u"\n有 %1 个章节文件无法写入，其中第一个是 %2：%3";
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

// Heading options refused before a run reads or writes anything.
inline constexpr std::u16string_view kBadExpression = u"规则表达式无效：%1\n在第 %2 个字符处：%3";
inline constexpr std::u16string_view kNoExpressionEngine = u"无法使用规则表达式：%1";
inline constexpr std::u16string_view kRulesUnreadable = u"无法读取规则文件 %1\n%2";
inline constexpr std::u16string_view kRulesMalformed = u"规则文件 %1 的格式不对：%2";
inline constexpr std::u16string_view kNoSuchRule = u"规则文件 %1 里没有名为 %2 的规则。";
inline constexpr std::u16string_view kNoEnabledRule = u"规则文件 %1 里没有启用的规则。";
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
inline constexpr std::u16string_view kCancelledNoBook =
    u"\n电子书没有写出（已有的同名电子书保持原样）。";

// Failures that end a run before it writes anything.
inline constexpr std::u16string_view kSourceNotOpened = u"无法打开txt文件 %1\n%2";
inline constexpr std::u16string_view kFolderUnusable = u"无法创建文件夹 %1\n%2";

// The limit field and the limit option.
inline constexpr std::u16string_view kNotAnInteger = u"请输入一个整数。";

// File errors, by cause.
inline constexpr std::u16string_view kFileErrorGeneric = u"访问 %1 时发生了未知错误。";
inline constexpr std::u16string_view kFileErrorDiskFull = u"访问 %1 时磁盘已满。";
inline constexpr std::u16string_view kFileErrorTooLarge = u"访问 %1 时文件太大。";
inline constexpr std::u16string_view kFileErrorNotMade = u"无法写出 %1：%2";
inline constexpr std::u16string_view kChaptersStoppedByBook =
    u"\n电子书写不下，分割在第 %1 章停止了：这一章和之后的章节文件没有写出，已写完的 %2 "
    u"个章节文件都是完整的。";

// Replaces %1, %2 and %3 in `pattern` by the arguments given (missing ones stay as written).
std::u16string FormatText(std::u16string_view pattern, std::u16string_view arg1 = {},
                          std::u16string_view arg2 = {}, std::u16string_view arg3 = {});

// `value` in decimal digits.
std::u16string Decimal(std::int64_t value);

// `value` in decimal digits, in groups of three: 3,012.
std::u16string GroupedDecimal(std::int64_t value);

} // namespace velloc::messages
