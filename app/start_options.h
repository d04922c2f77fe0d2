// What the window's program answers on its command line before any window exists: --help and
// --version print their text and end it, so that they work without a display.
#pragma once

#include <optional>
#include <ostream>

namespace velloc::app
{

// For --help (-h) or --version anywhere among the arguments: writes the text to `out` and gives
// the exit code (0). For anything else nothing is written and the window starts (no value).
std::optional<int> AnswerWithoutWindow(int argc, const char* const* argv, std::ostream& out);

} // namespace velloc::app
