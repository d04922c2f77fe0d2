// Argument parsing, the console host of a run, and exit statuses.
#include "cli/cli_main.h"

#include "engine/heading/heading_limit.h"
#include "engine/io/file_error.h"
#include "engine/output/book_output.h"
#include "engine/run/chapter_listing.h"
#include "engine/run/messages.h"
#include "engine/run/source_encoding.h"
#include "engine/run/split_run.h"
#include "engine/text/utf8.h"

#include <CLI/CLI.hpp>

#ifdef VELLOC_HAVE_EPUB
#include "engine/output/epub/epub_sink.h"
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string_view>

namespace velloc::cli
{
namespace
{

constexpr const char* kProgram = "velloc-split";

// The hint after a novel read as GBK that found no heading and looks like another encoding:
// "可以用 -e utf-8 再分割一次。"
constexpr std::u16string_view kTryEncodingFirst = u"可以用";
constexpr std::u16string_view kTryEncodingLast = u"再分割一次。";

// What a failed write to standard output names in its message.
constexpr std::u16string_view kStandardOutput = u"标准输出";

// How a split's completion message tells to look at the chapters when some look wrong.
constexpr std::u16string_view kListOption = u"--list";

constexpr const char* kHelp =
    "Usage: velloc-split [OPTION]... NOVEL...\n"
    "Cut each NOVEL (a .txt file, by default in code page 936 / GBK) into one file per\n"
    "chapter.\n"
    "\n"
    "A line is a chapter heading when it holds every one of the keywords and has at most\n"
    "twice LIMIT characters. Each chapter, its heading line first, is written as\n"
    "'N <heading> .txt' into a new folder beside the novel: the novel's path without its\n"
    "extension (or followed by '_章节' when it has none). Text before the first heading is\n"
    "written nowhere unless --keep-front is given. Chapter files are in the novel's\n"
    "encoding with CR LF line ends; every other byte of the novel is kept as it is.\n"
    "\n"
    "  -k, --keywords=WORDS  the fixed words of every heading, separated by spaces\n"
    "                        (default '第  章': 第...章 with the number between)\n"
    "  -l, --limit=LIMIT     heading length limit, at least 5 (default 15); read like the\n"
    "                        window's field: leading digits count, '15abc' is 15\n"
    "  -e, --encoding=NAME   the encoding the novels are read in: gbk (also cp936, the\n"
    "                        default), gb18030, big5 (code page 950), utf-8, utf-16le,\n"
    "                        utf-16be, or auto to tell it from the bytes; a byte order\n"
    "                        mark is skipped and starts every chapter file again\n"
    "      --output-encoding=NAME\n"
    "                        write the chapter files in NAME (gbk, gb18030, big5, utf-8,\n"
    "                        utf-16le, utf-16be) instead of the novel's own bytes ('same',\n"
    "                        the default); a character NAME lacks, or a byte that was no\n"
    "                        character, is written as '?' (U+FFFD in UTF-8 and UTF-16)\n"
    "      --clean           first remove the chapter files an earlier split left in the\n"
    "                        output folder (only numbered chapter files, nothing else)\n"
    "      --keep-front      write the text before the first heading too, as chapter 0,\n"
    "                        '0 <its first line with text> .txt' (or '0 前言 .txt')\n"
    "      --pad[=WIDTH]     write chapter numbers with leading zeros, to WIDTH digits\n"
    "                        (1 to 18) or, without WIDTH, to the digits of the chapter count\n"
    "      --volume-keywords=WORDS  lines holding every one of these words (as for -k,\n"
    "                        e.g. '第  卷') are volume headings: each volume's chapters go\n"
    "                        into a sub-folder 'N <volume heading>', the volume line first\n"
    "                        in its first chapter's file\n"
    "      --number-per-volume  number the chapters from 1 again in each volume\n"
    "      --epub            also write the novel as one EPUB book, '<output folder>.epub'\n"
    "      --epub-only       write only the book, no chapter files\n"
    "      --title=TITLE     the book's title (default: the 书名 line before the first\n"
    "                        heading, or the novel's file name)\n"
    "      --author=AUTHOR   the book's author (default: the 作者 line, or none)\n"
    "\n"
    "Which lines are headings (every one of these is off unless given):\n"
    "      --sections        lines that start with 序章 序言 前言 楔子 引子 尾声 后记 终章\n"
    "                        番外 外传 完本感言 上架感言 (or 【序章】 …) are headings too\n"
    "      --rule=REGEX      a line is a heading when the regular expression (PCRE2)\n"
    "                        matches it, in place of the keywords; LIMIT still bounds\n"
    "                        which lines are tried\n"
    "      --rules=FILE      rules from a JSON file: an array of objects with \"name\",\n"
    "                        \"rule\" and \"enable\"; every enabled rule, or with\n"
    "      --rule-name=NAME  only the rule of that name\n"
    "      --not-heading=LINE[,LINE...]\n"
    "                        those lines (numbered from 1) are ordinary text: they join\n"
    "                        the chapter before them\n"
    "      --strict          every heading that reads like a sentence is ordinary text\n"
    "\n"
    "      --list            write nothing: list the chapters a split would write, with\n"
    "                        number, line, byte offset, size, title and suspect flags\n"
    "      --format=FORMAT   the list as text (default, aligned), tsv or json\n"
    "      --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Each NOVEL is split in a run of its own. Exit status:\n"
    "  0  every novel was split and every chapter file written\n"
    "  1  a setting was refused, or the command line was wrong\n"
    "  2  a file error while reading or writing, or the output folder could not be made,\n"
    "     or standard output or error could not be written\n"
    "  3  a novel could not be opened\n"
    "  4  some chapter files could not be created (the rest were written)\n"
    "  5  no heading was found: no chapter file was written\n"
    "  6  written, but some characters could not be converted to the output encoding\n"
    "With several novels, the most severe of them, in the order 2, 3, 4, 1, 6, 5.\n"
    "Interrupted (SIGINT, SIGTERM, SIGHUP), the run stops as a cancel does, the novels after\n"
    "it are not split, and the status is 128 and the signal's number (130, 143, 129).\n";

// Stands for the empty width of "--pad=" on its way through CLI11.
constexpr const char* kEmptyPadWidth = "\x1F";

// A width of 1 to 18 digits, in decimal digits only.
std::optional<std::int32_t> ParsePadWidth(const std::string& text)
{
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos)
    {
        return std::nullopt;
    }
    const int width = std::stoi(text);
    if (width < 1 || width > 18)
    {
        return std::nullopt;
    }
    return width;
}

std::string Narrow(const std::u16string& text)
{
    return Utf16ToUtf8(text);
}

std::string UsageError(const std::string& what)
{
    return std::string(kProgram) + ": " + what + "\nTry '" + kProgram +
           " --help' for more information.\n";
}

// Ends the parse at the option whose callback throws it, the way getopt's loop returns there.
struct ParseStop
{
    ParseExit exit;
};

// The signal that asked the command line to stop, 0 while none has.
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteStopSignal(int signal)
{
    int none = 0;
    if (!g_stopSignal.compare_exchange_strong(none, signal))
    {
        // Asked twice: the user means it. The next run removes the temporary files left.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

// Where `status` stands among the outcomes, the most severe highest: a file error, a novel not
// opened, lost chapters, a refusal, characters not converted, no heading, done.
int SeverityOf(int status)
{
    switch (status)
    {
    case kExitFileError:
        return 6;
    case kExitSourceNotOpened:
        return 5;
    case kExitChaptersLost:
        return 4;
    case kExitRefused:
        return 3;
    case kExitUnconverted:
        return 2;
    case kExitNoChapter:
        return 1;
    default:
        return status > kExitUnconverted ? 7 : 0; // a signal's status stands above all
    }
}

int MoreSevere(int a, int b)
{
    return SeverityOf(b) > SeverityOf(a) ? b : a;
}

// The two output streams of a command. Like close_stdout, a failed write does not stop the
// command: the splits still happen, and the failure only counts when the command is over.
class Console
{
public:
    Console(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    void Out(std::string_view text) { Write(m_out, text, m_outFailure); }
    void Err(std::string_view text) { Write(m_err, text, m_errFailure); }

    // `status` raised to kExitFileError when a write failed; a failed standard output is
    // reported on standard error, if that can still be written.
    int Finish(int status)
    {
        if (m_outFailure)
        {
            const int code = *m_outFailure;
            const FileError error(CauseOfWriteError(code), code, std::u16string(kStandardOutput));
            Err(std::string(kProgram) + ": " + Narrow(error.Message()) + "\n");
            status = MoreSevere(status, kExitFileError);
        }
        if (m_errFailure)
        {
            status = MoreSevere(status, kExitFileError);
        }
        return status;
    }

private:
    // Each text is flushed at once, so that a failure is seen with its errno (0 when the
    // stream gives none) and the messages of a batch keep their order across both streams.
    static void Write(std::ostream& stream, std::string_view text, std::optional<int>& failure)
    {
        if (failure)
        {
            return;
        }
        errno = 0;
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        stream.flush();
        if (!stream)
        {
            failure = errno;
        }
    }

    std::ostream& m_out;
    std::ostream& m_err;
    std::optional<int> m_outFailure; // errno of the first failed write
    std::optional<int> m_errFailure;
};

class ConsoleHost final : public RunHost
{
public:
    explicit ConsoleHost(Console& console) : m_console(console) {}

    bool CancelRequested() override { return g_stopSignal.load() != 0; }

    void ShowMessage(MessageKind kind, const std::u16string& text,
                     const std::u16string& caption) override
    {
        if (kind == MessageKind::Completion)
        {
            m_console.Out(Narrow(text) + '\n');
            return;
        }
        m_console.Err(Narrow(caption.empty() ? u"Velloc" : caption) + ": " + Narrow(text) + '\n');
    }

    std::u16string ChapterListCommand() const override { return std::u16string(kListOption); }

private:
    Console& m_console;
};

// "12,40,7": line numbers from 1, in any order; nothing when a piece is no such number.
std::optional<std::vector<std::int64_t>> ParseLineNumbers(const std::string& text)
{
    std::vector<std::int64_t> lines;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, comma - start);
        if (piece.empty() || piece.size() > 18 ||
            piece.find_first_not_of("0123456789") != std::string::npos)
        {
            return std::nullopt;
        }
        const std::int64_t line = std::stoll(piece);
        if (line < 1)
        {
            return std::nullopt;
        }
        lines.push_back(line);
        if (comma == text.size())
        {
            return lines;
        }
        start = comma + 1;
    }
}

int StatusOf(SplitStatus status)
{
    switch (status)
    {
    case SplitStatus::Refused:
        return kExitRefused;
    case SplitStatus::SourceNotOpened:
        return kExitSourceNotOpened;
    case SplitStatus::FolderUnusable:
        return kExitFileError;
    case SplitStatus::CompletedWithLoss:
        return kExitChaptersLost;
    case SplitStatus::NoChapter:
        return kExitNoChapter;
    case SplitStatus::Unconverted:
        return kExitUnconverted;
    case SplitStatus::Cancelled: // the command line never cancels
        return kExitFileError;
    case SplitStatus::Completed:
        break;
    }
    return kExitDone;
}

// The host of a chapter list, which keeps the summary to print after the list: on standard
// output for people, on standard error in a format for programs, whose output is the list
// alone.
class ListHost final : public RunHost
{
public:
    explicit ListHost(Console& console) : m_console(console) {}

    bool CancelRequested() override { return g_stopSignal.load() != 0; }

    void ShowMessage(MessageKind kind, const std::u16string& text,
                     const std::u16string& caption) override
    {
        if (kind == MessageKind::Completion)
        {
            summary = Narrow(text) + '\n';
            return;
        }
        m_console.Err(Narrow(caption.empty() ? u"Velloc" : caption) + ": " + Narrow(text) + '\n');
    }

    std::string summary; // printed after the list

private:
    Console& m_console;
};

int ListNovel(const ParsedCommand& command, Console& console)
{
    SplitSettings settings = command.settings;
    settings.sourcePath = Utf8ToUtf16(command.novels.front());
    const bool forPeople = command.format == ListFormat::Text;
    ListHost host(console);
    ChapterListing listing;
    try
    {
        listing = ListChapters(settings, command.options, host);
    }
    catch (const FileError& error)
    {
        console.Err(std::string(kProgram) + ": " + Narrow(error.Message()) + '\n');
        return kExitFileError;
    }
    if (listing.status == SplitStatus::Completed || listing.status == SplitStatus::NoChapter)
    {
        console.Out(FormatListing(listing, command.format));
    }
    if (!host.summary.empty())
    {
        if (forPeople)
        {
            console.Out(host.summary);
        }
        else
        {
            console.Err(host.summary);
        }
    }
    return StatusOf(listing.status);
}

// The usage error for the first argument CLI11 left over that looks like an option, if any.
// CLI11 classifies less than getopt does: "-5", "---x" or "-!" come back as leftovers, not
// unknown options, so the leftovers before "--" are classified here. Leftovers are in argument
// order and "--" is among them.
std::optional<std::string> UnknownOptionIn(const std::vector<std::string>& leftovers)
{
    for (const std::string& arg : leftovers)
    {
        if (arg == "--")
        {
            break;
        }
        if (arg.rfind("--", 0) == 0)
        {
            return UsageError("unrecognized option '" + arg + "'");
        }
        if (arg.size() >= 2 && arg[0] == '-')
        {
            return UsageError("invalid option -- '" + arg.substr(1, 1) + "'");
        }
    }
    return std::nullopt;
}

} // namespace

std::variant<ParsedCommand, ParseExit> ParseCommandLine(const std::vector<std::string>& args)
{
    ParsedCommand command;
    command.settings.keywordText = kDefaultKeywordText;
    command.settings.headingLimit = kDefaultHeadingLimit;

    // Every option acts when it is parsed (trigger_on_parse), so that a refused limit, --help
    // and --version end the parse at their place in the arguments; a repeated option's last
    // value wins. Operands and unknown options are left over (allow_extras) and sorted below.
    bool formatGiven = false;
    CLI::App app;
    app.set_help_flag(); // --help is ours: its text, and no -h
    app.allow_extras();
    app.add_option_function<std::string>("-k,--keywords", [&](const std::string& value)
                                         { command.settings.keywordText = Utf8ToUtf16(value); })
        ->trigger_on_parse();
    app.add_option_function<std::string>(
           "-l,--limit",
           [&](const std::string& value)
           {
               const std::optional<std::int32_t> limit = ParseHeadingLimit(Utf8ToUtf16(value));
               if (!limit)
               {
                   throw ParseStop{{kExitRefused, "",
                                    std::string(kProgram) + ": " +
                                        Narrow(std::u16string(messages::kNotAnInteger)) + " ('" +
                                        value + "')\n"}};
               }
               command.settings.headingLimit = *limit;
           })
        ->trigger_on_parse();
    app.add_option_function<std::string>(
           "-e,--encoding",
           [&](const std::string& value)
           {
               const std::optional<SourceEncoding> encoding = ParseSourceEncoding(value);
               if (!encoding)
               {
                   throw ParseStop{{kExitRefused, "",
                                    UsageError("invalid encoding '" + value +
                                               "' (gbk, cp936, gb18030, big5, utf-8, utf-16le, "
                                               "utf-16be or auto)")}};
               }
               command.options.sourceEncoding = *encoding;
           })
        ->trigger_on_parse();
    app.add_option_function<std::string>(
           "--output-encoding",
           [&](const std::string& value)
           {
               const std::optional<TargetEncoding> encoding = ParseTargetEncoding(value);
               if (!encoding)
               {
                   throw ParseStop{{kExitRefused, "",
                                    UsageError("invalid output encoding '" + value +
                                               "' (same, gbk, gb18030, big5, utf-8, utf-16le or "
                                               "utf-16be)")}};
               }
               command.options.targetEncoding = *encoding;
           })
        ->trigger_on_parse();
    app.add_flag_callback("--clean", [&] { command.options.clean = true; })
        ->disable_flag_override()
        ->trigger_on_parse();
    app.add_flag_callback("--sections", [&] { command.options.sections = true; })
        ->disable_flag_override()
        ->trigger_on_parse();
    app.add_flag_callback("--strict", [&] { command.options.strict = true; })
        ->disable_flag_override()
        ->trigger_on_parse();
    app.add_flag_callback("--list", [&] { command.list = true; })
        ->disable_flag_override()
        ->trigger_on_parse();
    app.add_option_function<std::string>("--rule",
                                         [&](const std::string& value) {
                                             command.options.headingExpression = Utf8ToUtf16(value);
                                         })
        ->trigger_on_parse();
    app.add_option_function<std::string>("--rules", [&](const std::string& value)
                                         { command.options.rulesFile = Utf8ToUtf16(value); })
        ->trigger_on_parse();
    app.add_option_function<std::string>("--rule-name", [&](const std::string& value)
                                         { command.options.ruleName = Utf8ToUtf16(value); })
        ->trigger_on_parse();
    app.add_option_function<std::string>(
           "--not-heading",
           [&](const std::string& value)
           {
               std::optional<std::vector<std::int64_t>> lines = ParseLineNumbers(value);
               if (!lines)
               {
                   throw ParseStop{
                       {kExitRefused, "",
                        UsageError("invalid line number list '" + value + "' for --not-heading")}};
               }
               command.options.notHeadingLines.insert(command.options.notHeadingLines.end(),
                                                      lines->begin(), lines->end());
           })
        ->trigger_on_parse();
    app.add_option_function<std::string>(
           "--format",
           [&](const std::string& value)
           {
               formatGiven = true;
               if (value == "text")
               {
                   command.format = ListFormat::Text;
               }
               else if (value == "tsv")
               {
                   command.format = ListFormat::Tsv;
               }
               else if (value == "json")
               {
                   command.format = ListFormat::Json;
               }
               else
               {
                   throw ParseStop{
                       {kExitRefused, "",
                        UsageError("invalid format '" + value + "' (text, tsv or json)")}};
               }
           })
        ->trigger_on_parse();
    app.add_flag_callback("--keep-front", [&] { command.options.keepFront = true; })
        ->disable_flag_override()
        ->trigger_on_parse();
    // "--pad" alone pads to the digits of the chapter count; "--pad=WIDTH" to WIDTH. As with
    // getopt's optional arguments, "--pad 3" leaves 3 as an operand.
    std::string padValue;
    app.add_flag("--pad{auto}", padValue)
        ->each(
            [&](const std::string& value)
            {
                if (value == "auto")
                {
                    command.options.padWidth = -1;
                    return;
                }
                const std::string given = value == kEmptyPadWidth ? std::string() : value;
                const std::optional<std::int32_t> width = ParsePadWidth(given);
                if (!width)
                {
                    throw ParseStop{{kExitRefused, "",
                                     UsageError("invalid width '" + given +
                                                "' for '--pad' (a number from 1 to 18)")}};
                }
                command.options.padWidth = *width;
            })
        ->trigger_on_parse();
    app.add_option_function<std::string>("--volume-keywords", [&](const std::string& value)
                                         { command.options.volumeKeywords = Utf8ToUtf16(value); })
        ->trigger_on_parse();
    app.add_flag_callback("--number-per-volume", [&] { command.options.numberPerVolume = true; })
        ->disable_flag_override()
        ->trigger_on_parse();
    app.add_flag_callback("--epub", [&] { command.options.epub = true; })
        ->disable_flag_override()
        ->trigger_on_parse();
    app.add_flag_callback("--epub-only", [&] { command.options.epubOnly = true; })
        ->disable_flag_override()
        ->trigger_on_parse();
    app.add_option_function<std::string>("--title", [&](const std::string& value)
                                         { command.options.bookTitle = Utf8ToUtf16(value); })
        ->trigger_on_parse();
    app.add_option_function<std::string>("--author", [&](const std::string& value)
                                         { command.options.bookAuthor = Utf8ToUtf16(value); })
        ->trigger_on_parse();
    app.add_flag_callback("--help",
                          [] {
                              throw ParseStop{{kExitDone, kHelp, ""}};
                          })
        ->disable_flag_override()
        ->trigger_on_parse();
    app.add_flag_callback(
           "--version",
           [] {
               throw ParseStop{
                   {kExitDone, std::string(kProgram) + " (Velloc) " + VELLOC_VERSION + "\n", ""}};
           })
        ->disable_flag_override()
        ->trigger_on_parse();

    // "--keywords=" gives an empty value, which CLI11 would take as no value and fill with the
    // next argument; passed as "--keywords" "" it stays empty (and is refused as it should be).
    // CLI11 is laxer with flags: "--help=" and "--help=true" are taken as --help.
    std::vector<std::string> forward;
    bool optionsEnded = false;
    for (const std::string& arg : args)
    {
        if (!optionsEnded &&
            (arg == "--keywords=" || arg == "--limit=" || arg == "--rule=" || arg == "--rules=" ||
             arg == "--rule-name=" || arg == "--not-heading=" || arg == "--format=" ||
             arg == "--volume-keywords=" || arg == "--title=" || arg == "--author="))
        {
            forward.push_back(arg.substr(0, arg.size() - 1));
            forward.emplace_back();
            continue;
        }
        optionsEnded = optionsEnded || arg == "--";
        // CLI11 takes a flag's empty value as no value: "--pad=" would pad to the count.
        forward.push_back(!optionsEnded && arg == "--pad=" ? "--pad=" + std::string(kEmptyPadWidth)
                                                           : arg);
    }

    std::vector<std::string> pending(forward.rbegin(), forward.rend());
    std::optional<ParseExit> stop;
    try
    {
        app.parse(pending); // consumes `pending` from the back, one argument after another
    }
    catch (const ParseStop& parseStop)
    {
        stop = parseStop.exit;
    }
    catch (const CLI::ArgumentMismatch&)
    {
        // Thrown at the argument just taken: a value option that came last, or a flag given a
        // value ("--help=x"), which is reported as an unknown option, as it always was.
        const std::string& arg = forward[forward.size() - pending.size() - 1];
        stop = ParseExit{kExitRefused, "",
                         UsageError(arg.find('=') != std::string::npos
                                        ? "unrecognized option '" + arg + "'"
                                        : "option '" + arg + "' requires an argument")};
    }
    catch (const CLI::Error& error) // none is known to reach here with these options
    {
        stop = ParseExit{kExitRefused, "", UsageError(error.what())};
    }

    // An unknown option before the place where the parse stopped comes first.
    const std::vector<std::string> leftovers = app.remaining();
    if (std::optional<std::string> unknown = UnknownOptionIn(leftovers))
    {
        return ParseExit{kExitRefused, "", *unknown};
    }
    if (stop)
    {
        return *stop;
    }
    bool markSeen = false;
    for (const std::string& arg : leftovers)
    {
        if (arg == "--" && !markSeen)
        {
            markSeen = true;
            continue;
        }
        command.novels.push_back(arg);
    }
    if (command.novels.empty())
    {
        return ParseExit{kExitRefused, "", UsageError("no novel given")};
    }
    if (formatGiven && !command.list)
    {
        return ParseExit{kExitRefused, "", UsageError("--format is only for --list")};
    }
    if (command.list && command.novels.size() > 1)
    {
        return ParseExit{kExitRefused, "", UsageError("--list takes one novel")};
    }
    if (!command.options.headingExpression.empty() && !command.options.rulesFile.empty())
    {
        return ParseExit{kExitRefused, "", UsageError("--rule and --rules exclude each other")};
    }
    return command;
}

int RunParsed(const ParsedCommand& command, std::ostream& out, std::ostream& err)
{
#ifdef VELLOC_HAVE_EPUB
    RegisterEpubOutput(&epub::MakeEpubOutput);
#endif
    Console console(out, err);
    if (command.list)
    {
        const int status = ListNovel(command, console);
        const int signal = g_stopSignal.load();
        return console.Finish(signal != 0 ? 128 + signal : status);
    }
    ConsoleHost host(console);
    SplitSettings settings = command.settings;
    int status = kExitDone;
    for (const std::string& novel : command.novels)
    {
        if (g_stopSignal.load() != 0)
        {
            break; // interrupted: the novels after it are not split
        }
        settings.sourcePath = Utf8ToUtf16(novel);
        int novelStatus = kExitDone;
        try
        {
            const SplitOutcome outcome = RunSplit(settings, command.options, host);
            novelStatus = StatusOf(outcome.status);
            if (outcome.looksLike)
            {
                // The window asks whether to split again; here the option to do it is named.
                console.Err(std::string(kProgram) + ": " +
                            Narrow(std::u16string(kTryEncodingFirst)) + " -e " +
                            std::string(OptionName(*outcome.looksLike)) + " " +
                            Narrow(std::u16string(kTryEncodingLast)) + '\n');
            }
        }
        catch (const FileError& error)
        {
            console.Err(std::string(kProgram) + ": " + Narrow(error.Message()) + '\n');
            novelStatus = kExitFileError;
        }
        status = MoreSevere(status, novelStatus);
    }
    if (const int signal = g_stopSignal.load())
    {
        status = 128 + signal;
    }
    return console.Finish(status);
}

void HandleSignals()
{
#ifndef _WIN32
    // A reader that went away makes a write fail with EPIPE, an output error like any other.
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction action
    {
    };
    action.sa_handler = &NoteStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        sigaction(signal, &action, nullptr);
    }
#else
    for (const int signal : {SIGINT, SIGTERM})
    {
        std::signal(signal, &NoteStopSignal);
    }
#endif
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::variant<ParsedCommand, ParseExit> parsed = ParseCommandLine(args);
    if (const ParsedCommand* command = std::get_if<ParsedCommand>(&parsed))
    {
        return RunParsed(*command, out, err);
    }
    const ParseExit& exit = std::get<ParseExit>(parsed);
    Console console(out, err);
    if (!exit.out.empty())
    {
        console.Out(exit.out);
    }
    if (!exit.err.empty())
    {
        console.Err(exit.err);
    }
    return console.Finish(exit.status);
}

} // namespace velloc::cli
