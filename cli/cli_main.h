// The command line of velloc-split, callable in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velloc::cli
{

// Exit statuses; with several novels the highest of their statuses is returned.
enum ExitStatus : int
{
    kExitDone = 0,
    kExitRefused = 1,   // a refused setting or a usage error
    kExitFileError = 2, // a read/write/close error, or an unusable output folder
    kExitSourceNotOpened = 3,
    kExitChaptersLost = 4, // some chapter files could not be created
    kExitNoChapter = 5,    // no heading was found: no chapter file was written
};

// `args` are the arguments after the program name, in UTF-8. Completion messages, --help and
// --version go to `out`; refusals and errors to `err`, both in UTF-8.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace velloc::cli
