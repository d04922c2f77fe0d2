// The options of velloc-split in one table: their names, the values they take, what they set,
// and their help lines. The parser, --help and the tests that hold the manual page and the bash
// completion to the same options all read this table.
#pragma once

#include "cli/cli_main.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloc::cli
{

enum class ValueKind
{
    None,     // a flag: "--clean"; "--clean=x" is refused
    Required, // "--limit=20", "--limit 20", "-l20", "-l 20"; "--limit=" is the empty value
    Optional, // only "--pad=WIDTH" gives a value; "--pad 3" leaves 3 as an operand
};

// The values an option takes, as the bash completion offers them.
enum class ValueSet
{
    None,            // a flag
    Free,            // words, a number, an expression: nothing to offer
    SourceEncodings, // the names ParseSourceEncoding takes
    TargetEncodings, // the names ParseTargetEncoding takes
    Formats,         // text, tsv, json
    JsonFile,        // a file name, .json first
    RuleNames,       // the names in the rules file given before it
};

// Where the help puts an option, under a heading of its own.
enum class OptionGroup
{
    Split,
    Headings,
    Program,
};

// What an option does beyond setting a field.
enum class OptionAction
{
    Set,     // apply() sets the command
    Help,    // prints the help and ends the parse
    Version, // prints the version and ends the parse
};

// A value the option does not take: the message (without the program's name) and whether
// "Try --help" follows it, as it does after a usage error.
struct OptionError
{
    std::string text;
    bool usage = true;
};

struct OptionSpec
{
    std::string_view longName; // without "--"
    char shortName;            // '\0': none
    ValueKind kind;
    std::string_view valueName; // "WORDS" in "--keywords=WORDS"; empty for a flag
    ValueSet values;
    OptionGroup group;
    OptionAction action;
    std::string help; // UTF-8, lines of at most 56 columns separated by '\n'
    // Sets what the option sets in `command`; `value` is empty only for a flag or for an
    // optional value not given. Returns why the value is refused, if it is.
    std::optional<OptionError> (*apply)(ParsedCommand& command,
                                        const std::optional<std::string>& value);
};

// Every option, in the order --help shows them.
const std::vector<OptionSpec>& Options();

// The text of --help and of --version.
std::string HelpText();
std::string VersionText();

// The encodings -e and --output-encoding take, as the completion offers them.
std::vector<std::string_view> SourceEncodingNames();
std::vector<std::string_view> TargetEncodingNames();
std::vector<std::string_view> FormatNames();

} // namespace velloc::cli
