// The texts the scan adds to a run's messages itself, character for character; the run's texts
// (run/messages.h) take them in.
#pragma once

#include <string_view>

namespace velloc::messages
{

// Added to the completion message, and to the error that stops a run: %1 chapter files could
// not be written, %2 the first of them, %3 the system's reason.
inline constexpr std::u16string_view kChaptersLost =
    u"\n有 %1 个章节文件无法写入，其中第一个是 %2：%3";

} // namespace velloc::messages
