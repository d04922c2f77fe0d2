// The texts the output layer adds to a run's messages itself, character for character; the run's
// texts (run/messages.h) take them in.
#pragma once

#include <string_view>

namespace velloc::messages
{

// A book that found no room stopped the chapter files: %1 the chapter it stopped at, %2 the
// chapter files written whole.
inline constexpr std::u16string_view kChaptersStoppedByBook =
    u"\n电子书写不下，分割在第 %1 章停止了：这一章和之后的章节文件没有写出，已写完的 %2 "
    u"个章节文件都是完整的。";

} // namespace velloc::messages
