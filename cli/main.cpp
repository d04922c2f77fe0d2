// velloc-split: the command line for scripts and batches.
#include "cli/cli_main.h"

#include "engine/text/utf8.h"

#include <iostream>
#include <new>

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
    {
        const std::wstring wide(argv[i]);
        args.push_back(velloc::Utf16ToUtf8(std::u16string(wide.begin(), wide.end())));
    }
#else
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
#endif
    velloc::cli::HandleSignals();
    try
    {
        return velloc::cli::RunCommandLine(args, std::cout, std::cerr);
    }
    catch (const std::bad_alloc&)
    {
        std::cerr << "velloc-split: out of memory\n";
        return velloc::cli::kExitFileError;
    }
}
