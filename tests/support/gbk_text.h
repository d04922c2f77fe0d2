// Lines of the worked example and a few more, as code page 936 bytes, for tests.
#pragma once

#include <string>

namespace velloc::test
{

inline const std::string kGbkTitleLine = "\xCA\xE9\xC3\xFB\xA3\xBA\xB7\xB2\xC8\xCB"; // 书名：凡人
inline const std::string kGbkChapter1 =
    "\xB5\xDA\xD2\xBB\xD5\xC2\xA1\xA1\xC9\xBD\xB4\xE5"; // 第一章　山村
inline const std::string kGbkChapter2 =
    "\xB5\xDA\xB6\xFE\xD5\xC2\xA1\xA1\xB3\xF6\xC3\xC5";             // 第二章　出门
inline const std::string kGbkChapter3 = "\xB5\xDA\xC8\xFD\xD5\xC2"; // 第三章
inline const std::string kGbkBody1 =
    "\xA1\xA1\xA1\xA1\xCC\xEC\xB8\xD5\xC1\xC1\xA1\xA3"; // 　　天刚亮。
inline const std::string kGbkBody2 =
    "\xA1\xA1\xA1\xA1\xCB\xFB\xD7\xDF\xC1\xCB\xA1\xA3"; // 　　他走了。

} // namespace velloc::test
