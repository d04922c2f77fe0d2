// What the window's program answers on its command line before any window exists.
#include "app/start_options.h"

#include <string_view>

namespace velloc::app
{

std::optional<int> AnswerWithoutWindow(int argc, const char* const* argv, std::ostream& out)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        if (argument == "--")
        {
            break; // what follows is a novel's name
        }
        if (argument == "--version")
        {
            out << "velloc (Velloc) " << VELLOC_VERSION << "\n";
            return 0;
        }
        if (argument == "--help" || argument == "-h")
        {
            out << "用法：velloc [小说.txt]\n"
                   "打开分割小说的窗口；给出小说时，它的路径填入路径栏。\n"
                   "\n"
                   "  -h, --help  显示这段说明并退出\n"
                   "  --version   显示版本并退出\n"
                   "\n"
                   "在命令行上分割请用 velloc-split（velloc-split --help）。\n";
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace velloc::app
