// The texts of a file error, by cause, character for character: the file error makes its user
// text from them, and the run's texts (run/messages.h) take them in. "%1" is the full path, "%2"
// the system's reason where a text has one.
#pragma once

#include <string_view>

namespace velloc::messages
{

// File errors, by cause.
inline constexpr std::u16string_view kFileErrorGeneric = u"访问 %1 时发生了未知错误。";
inline constexpr std::u16string_view kFileErrorDiskFull = u"访问 %1 时磁盘已满。";
inline constexpr std::u16string_view kFileErrorTooLarge = u"访问 %1 时文件太大。";
inline constexpr std::u16string_view kFileErrorNotMade = u"无法写出 %1：%2";

} // namespace velloc::messages
