// The command line of velloc-split, callable in-process: parsing, running, exit statuses.
#pragma once

#include "cli/list_output.h"
#include "engine/run/split_settings.h"

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace velloc::cli
{

// Exit statuses; with several novels the most severe of their statuses is returned, in the
// order 2, 3, 4, 1, 6, 5, 0. A run stopped by a signal returns 128 and the signal's number.
enum ExitStatus : int
{
    kExitDone = 0,
    kExitRefused = 1,   // a refused setting or a usage error
    kExitFileError = 2, // a read/write/close error, an unusable output folder, or a failed write
                        // to standard output or error
    kExitSourceNotOpened = 3,
    kExitChaptersLost = 4, // some chapter files could not be created
    kExitNoChapter = 5,    // no heading was found: no chapter file was written
    kExitUnconverted = 6,  // written, but some characters could not be converted
};

// A command line that asks for splits.
struct ParsedCommand
{
    SplitSettings settings; // keywords and limit; the source path is each novel's in turn
    SplitOptions options;
    std::vector<std::string> novels; // at least one, in the order given, as given (UTF-8)
    bool list = false;               // list the chapters, write nothing (exactly one novel)
    ListFormat format = ListFormat::Text;
    bool formatGiven = false; // --format was given (it is only for --list)
};

// A command line that ends without a split: --help, --version, or a usage error or refused
// limit. Nothing has been printed yet.
struct ParseExit
{
    int status = kExitDone;
    std::string out; // for standard output (help and version)
    std::string err; // for standard error
};

// `args` are the arguments after the program name, in UTF-8 (bytes that are not valid UTF-8
// pass through to the file names). Options are read in order, as GNU getopt does: the first
// of --help, --version or an error wins.
std::variant<ParsedCommand, ParseExit> ParseCommandLine(const std::vector<std::string>& args);

// Splits every novel of `command`, each in a run of its own, also after a write to `out` or
// `err` has failed. Completion messages go to `out`, refusals and errors to `err`, both UTF-8.
int RunParsed(const ParsedCommand& command, std::ostream& out, std::ostream& err);

// For the program: SIGPIPE is ignored (a closed standard output is an output error), and
// SIGINT, SIGTERM and SIGHUP stop the run in progress as a cancel does.
void HandleSignals();

// Parses and runs. A failed write or flush of `out` or `err` makes the status at least
// kExitFileError, with a message on `err` when `out` failed.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace velloc::cli
