// Argument parsing, the console host of a run, and exit statuses.
#include "cli/cli_main.h"

#include "cli/options.h"

#include "engine/io/file_error.h"
#include "engine/io/platform_file.h"
#include "engine/output/chapter_naming.h"
#include "engine/run/chapter_listing.h"
#include "engine/run/messages.h"
#include "engine/run/source_encoding.h"
#include "engine/run/split_run.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>

namespace velloc::cli
{
namespace
{

namespace fs = std::filesystem;

constexpr const char* kProgram = "velloc-split";

// The hint after a novel read as GBK that found no heading and looks like another encoding:
// "可以用 -e utf-8 再分割一次。"
constexpr std::u16string_view kTryEncodingFirst = u"可以用";
constexpr std::u16string_view kTryEncodingLast = u"再分割一次。";

// What a failed write to standard output names in its message.
constexpr std::u16string_view kStandardOutput = u"标准输出";

// How a split's completion message tells to look at the chapters when some look wrong.
constexpr std::u16string_view kListOption = u"--list";

std::string Narrow(const std::u16string& text)
{
    return Utf16ToUtf8(text);
}

std::string UsageError(const std::string& what)
{
    return std::string(kProgram) + ": " + what + "\n请用 '" + kProgram +
           " --help' 查看更多信息。\n";
}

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

// "velloc-split: ", the novel's name in a batch, and the caption: the start of every message
// on standard error about a run.
// The message of a run that ran out of memory, naming its novel.
std::u16string OutOfMemoryText(const std::u16string& sourcePath)
{
    return FormatText(messages::kOutOfMemory, platform::FullPath(sourcePath));
}

std::string ErrorPrefix(const std::string& novel, const std::u16string& caption)
{
    std::string prefix = std::string(kProgram) + ": ";
    if (!novel.empty())
    {
        prefix += novel + ": ";
    }
    if (!caption.empty())
    {
        prefix += Narrow(caption) + ": ";
    }
    return prefix;
}

// `path` joined to the current folder when it is relative. Done on the text, so that a name of
// bytes that are not UTF-8 comes out as it went in.
std::u16string AbsolutePath(std::u16string path)
{
#ifdef _WIN32
    try
    {
        return fs::absolute(fs::path(path)).lexically_normal().u16string();
    }
    catch (const std::exception&)
    {
        return path;
    }
#else
    if (!path.empty() && path.front() == u'/')
    {
        return path;
    }
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error)
    {
        return path;
    }
    while (path.rfind(u"./", 0) == 0)
    {
        path.erase(0, 2);
    }
    std::u16string absolute = Utf8ToUtf16(current.string());
    if (absolute.back() != u'/')
    {
        absolute += u'/';
    }
    return path == u"." ? absolute : absolute + path;
#endif
}

#ifdef _WIN32
constexpr std::u16string_view kPlainInPaths = u"-_./\\+,:@%";
#else
constexpr std::u16string_view kPlainInPaths = u"-_./+,:@%";
#endif

// `path` made absolute, as a shell takes it back: quoted when it holds anything but letters,
// digits, characters beyond ASCII and kPlainInPaths; in single quotes for a POSIX shell, in
// double quotes (which no Windows path holds) for the Windows ones.
std::u16string ShownPath(const std::u16string& path)
{
    std::u16string shown = AbsolutePath(path);
    const bool plain =
        !shown.empty() && std::all_of(shown.begin(), shown.end(),
                                      [](char16_t c)
                                      {
                                          return c >= 0x80 || (c >= u'a' && c <= u'z') ||
                                                 (c >= u'A' && c <= u'Z') ||
                                                 (c >= u'0' && c <= u'9') ||
                                                 kPlainInPaths.find(c) != std::u16string_view::npos;
                                      });
    if (plain)
    {
        return shown;
    }
#ifdef _WIN32
    return u"\"" + shown + u"\"";
#else
    std::u16string quoted = u"'";
    for (const char16_t c : shown)
    {
        quoted += c == u'\'' ? std::u16string(u"'\\''") : std::u16string(1, c);
    }
    return quoted + u"'";
#endif
}

// Replaces the first `from` in `text` by `to`; nothing when `from` is not there.
void ReplaceFirst(std::u16string& text, const std::u16string& from, const std::u16string& to)
{
    const std::size_t at = from.empty() ? std::u16string::npos : text.find(from);
    if (at != std::u16string::npos)
    {
        text.replace(at, from.size(), to);
    }
}

// Inserts `line` after the line of `text` that starts with `start` (or, when no line does,
// at the end).
void InsertAfterLine(std::u16string& text, std::u16string_view start, const std::u16string& line)
{
    std::size_t at = text.rfind(start, 0) == 0 ? 0 : text.find(u"\n" + std::u16string(start));
    at = at == std::u16string::npos ? text.size() : text.find(u'\n', at + 1);
    text.insert(at == std::u16string::npos ? text.size() : at, line);
}

// A refusal, with how to give a single keyword after the refusal of keywords without a space.
std::u16string WithHint(const std::u16string& text)
{
    return text == messages::kNoKeywordPiece ? text + std::u16string(messages::kSingleKeywordHint)
                                             : text;
}

// What the run of `settings` looked for, for a run that found no heading.
std::u16string LookedFor(const SplitSettings& settings, const SplitOptions& options)
{
    namespace m = messages;
    const std::u16string units = m::Decimal(2 * std::int64_t{settings.headingLimit});
    const std::u16string limit = m::Decimal(settings.headingLimit);
    if (!options.headingExpression.empty())
    {
        return m::FormatText(m::kLookedForRule, options.headingExpression, units, limit);
    }
    if (!options.rulesFile.empty())
    {
        return m::FormatText(m::kLookedForRulesFile, options.rulesFile, units, limit);
    }
    return m::FormatText(m::kLookedForKeywords, u"'" + settings.keywordText + u"'", units, limit);
}

// The host of one novel's split. It keeps the run's messages and prints them once the run is
// over, when the outcome gives what a terminal adds: the full output folder, quoted so that it
// can be pasted into a shell, the count of chapter files written, how to remove the leftovers
// of an earlier split, and what a run that found no heading looked for. In a batch every
// message names its novel.
class ConsoleHost final : public RunHost
{
public:
    ConsoleHost(Console& console, std::string novel) : m_console(console), m_novel(std::move(novel))
    {
    }

    bool CancelRequested() override { return g_stopSignal.load() != 0; }

    void ShowMessage(MessageKind kind, const std::u16string& text,
                     const std::u16string& caption) override
    {
        m_messages.push_back({kind, text, caption});
    }

    std::u16string ChapterListCommand() const override { return std::u16string(kListOption); }

    // Prints the messages kept; `outcome` is the run's, or none when the run ended by an error.
    void Print(const SplitOutcome* outcome, const SplitSettings& settings,
               const SplitOptions& options)
    {
        for (Message& message : m_messages)
        {
            if (message.kind != MessageKind::Completion)
            {
                m_console.Err(ErrorPrefix(m_novel, message.caption) +
                              Narrow(WithHint(message.text)) + '\n');
                continue;
            }
            if (outcome != nullptr)
            {
                Complete(message.text, *outcome, settings, options);
            }
            m_console.Out((m_novel.empty() ? std::string() : m_novel + ": ") +
                          Narrow(message.text) + '\n');
        }
        m_messages.clear();
    }

private:
    struct Message
    {
        MessageKind kind;
        std::u16string text;
        std::u16string caption;
    };

    static void Complete(std::u16string& text, const SplitOutcome& outcome,
                         const SplitSettings& settings, const SplitOptions& options)
    {
        namespace m = messages;
        if (outcome.status == SplitStatus::NoChapter)
        {
            InsertAfterLine(text, m::kNoHeadingFound.substr(1), LookedFor(settings, options));
            return;
        }
        if (outcome.status == SplitStatus::Cancelled)
        {
            return;
        }
        const std::u16string folderLine = m::FormatText(m::kCompleted, outcome.outputFolder);
        if (text.rfind(folderLine, 0) == 0)
        {
            text.replace(
                0, folderLine.size(),
                m::FormatText(m::kCompleted, ShownPath(outcome.outputFolder)) +
                    m::FormatText(m::kChapterFilesWritten, m::Decimal(outcome.chaptersWritten)));
        }
        if (!outcome.bookPath.empty())
        {
            ReplaceFirst(text, m::FormatText(m::kCompletedBookOnly, outcome.bookPath),
                         m::FormatText(m::kCompletedBookOnly, ShownPath(outcome.bookPath)));
            ReplaceFirst(text, m::FormatText(m::kBookWritten, outcome.bookPath),
                         m::FormatText(m::kBookWritten, ShownPath(outcome.bookPath)));
        }
        if (outcome.leftovers > 0 && !outcome.cleaned)
        {
            const std::u16string leftovers =
                m::FormatText(m::kLeftoversFound, m::Decimal(outcome.leftovers));
            ReplaceFirst(text, leftovers,
                         leftovers + m::FormatText(m::kLeftoversCleanHint, u"--clean"));
        }
    }

    Console& m_console;
    std::string m_novel; // empty unless the novel is one of several
    std::vector<Message> m_messages;
};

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
            summary = text;
            return;
        }
        m_console.Err(ErrorPrefix("", caption) + Narrow(WithHint(text)) + '\n');
    }

    std::u16string summary; // printed after the list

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
    catch (const std::bad_alloc&)
    {
        console.Err(std::string(kProgram) + ": " + Narrow(OutOfMemoryText(settings.sourcePath)) +
                    '\n');
        return kExitFileError;
    }
    if (listing.status == SplitStatus::Completed || listing.status == SplitStatus::NoChapter)
    {
        WriteListing(listing, command.format,
                     [&console](std::string_view piece) { console.Out(piece); });
    }
    if (listing.status == SplitStatus::NoChapter)
    {
        InsertAfterLine(host.summary, messages::kNoHeadingFound.substr(1),
                        LookedFor(settings, command.options));
    }
    if (!listing.suggestion.empty())
    {
        console.Err(std::string(kProgram) + ": " + Narrow(listing.suggestion) + '\n');
    }
    if (!host.summary.empty())
    {
        if (forPeople)
        {
            console.Out(Narrow(host.summary) + '\n');
        }
        else
        {
            console.Err(std::string(kProgram) + ": " + Narrow(host.summary) + '\n');
        }
    }
    if (const int signal = g_stopSignal.load();
        signal != 0 && listing.status == SplitStatus::Cancelled)
    {
        return 128 + signal;
    }
    return StatusOf(listing.status);
}

} // namespace

namespace
{

std::optional<ParseExit> Usage(const std::string& what)
{
    return ParseExit{kExitRefused, "", UsageError(what)};
}

// Does what `option` does with `value`: sets the command, or ends the parse with the help,
// the version or the value's refusal.
std::optional<ParseExit> Apply(const OptionSpec& option, const std::optional<std::string>& value,
                               ParsedCommand& command)
{
    switch (option.action)
    {
    case OptionAction::Help:
        return ParseExit{kExitDone, HelpText(), ""};
    case OptionAction::Version:
        return ParseExit{kExitDone, VersionText(), ""};
    case OptionAction::Set:
        break;
    }
    if (std::optional<OptionError> error = option.apply(command, value))
    {
        return ParseExit{kExitRefused, "",
                         error->usage ? UsageError(error->text)
                                      : std::string(kProgram) + ": " + error->text + "\n"};
    }
    return std::nullopt;
}

// "--name", "--name=value" or "--name value" at args[i]; `i` moves past a value taken from the
// next argument. As getopt_long does, a name is also any beginning of one option's name alone.
std::optional<ParseExit> TakeLong(const std::vector<std::string>& args, std::size_t& i,
                                  ParsedCommand& command)
{
    const std::string& arg = args[i];
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
    const OptionSpec* found = nullptr;
    std::vector<const OptionSpec*> beginnings;
    for (const OptionSpec& option : Options())
    {
        if (option.longName == name)
        {
            found = &option;
            beginnings.clear();
            break;
        }
        if (!name.empty() && option.longName.substr(0, name.size()) == name)
        {
            beginnings.push_back(&option);
        }
    }
    if (found == nullptr && beginnings.size() == 1)
    {
        found = beginnings.front();
    }
    if (found == nullptr && beginnings.size() > 1)
    {
        std::string names;
        for (const OptionSpec* option : beginnings)
        {
            names += " '--" + std::string(option->longName) + "'";
        }
        return Usage("选项 '--" + name + "' 不明确，可以是：" + names.substr(1));
    }
    if (found == nullptr)
    {
        return Usage("无法识别的选项 '" + arg + "'");
    }
    const std::string full = "--" + std::string(found->longName);
    std::optional<std::string> value;
    if (equals != std::string::npos)
    {
        if (found->kind == ValueKind::None)
        {
            return Usage("选项 '" + full + "' 不接受值");
        }
        value = arg.substr(equals + 1); // "--keywords=" is the empty value
    }
    else if (found->kind == ValueKind::Required)
    {
        if (i + 1 == args.size())
        {
            return Usage("选项 '" + full + "' 需要一个值");
        }
        value = args[++i];
    }
    return Apply(*found, value, command);
}

// "-h", "-k WORDS" or "-kWORDS" at args[i]; flags may be grouped, "-hk x".
std::optional<ParseExit> TakeShort(const std::vector<std::string>& args, std::size_t& i,
                                   ParsedCommand& command)
{
    const std::string& arg = args[i];
    for (std::size_t at = 1; at < arg.size(); ++at)
    {
        const auto found =
            std::find_if(Options().begin(), Options().end(),
                         [&](const OptionSpec& option) { return option.shortName == arg[at]; });
        if (found == Options().end())
        {
            return Usage("无效的选项 -- '" + arg.substr(at, 1) + "'");
        }
        if (found->kind == ValueKind::None)
        {
            if (std::optional<ParseExit> stop = Apply(*found, std::nullopt, command))
            {
                return stop;
            }
            continue;
        }
        std::optional<std::string> value;
        if (at + 1 < arg.size())
        {
            value = arg.substr(at + 1);
        }
        else if (i + 1 < args.size())
        {
            value = args[++i];
        }
        else
        {
            return Usage("选项 '-" + arg.substr(at, 1) + "' 需要一个值");
        }
        return Apply(*found, value, command);
    }
    return std::nullopt;
}

} // namespace

std::variant<ParsedCommand, ParseExit> ParseCommandLine(const std::vector<std::string>& args)
{
    ParsedCommand command;
    command.settings.keywordText = kDefaultKeywordText;
    command.settings.headingLimit = kDefaultHeadingLimit;

    // Options are read in order, wherever they stand among the novels, until "--"; the first of
    // --help, --version or an error ends the parse. A repeated option's last value wins.
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            command.novels.push_back(arg); // "-" is a novel's name too
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }
        if (std::optional<ParseExit> stop =
                arg[1] == '-' ? TakeLong(args, i, command) : TakeShort(args, i, command))
        {
            return *stop;
        }
    }

    if (command.novels.empty())
    {
        return *Usage("没有给出小说");
    }
    if (command.formatGiven && !command.list)
    {
        return *Usage("--format 只用于 --list");
    }
    if (command.list && command.novels.size() > 1)
    {
        return *Usage("--list 只能列出一部小说");
    }
    if (!command.options.headingExpression.empty() && !command.options.rulesFile.empty())
    {
        return *Usage("--rule 和 --rules 不能一起用");
    }
    return command;
}

int RunParsed(const ParsedCommand& command, std::ostream& out, std::ostream& err)
{
    Console console(out, err);
    if (command.list)
    {
        return console.Finish(ListNovel(command, console));
    }
    SplitSettings settings = command.settings;
    const bool batch = command.novels.size() > 1;
    int status = kExitDone;
    // A signal is the status when it stopped something: a novel's run, or the novels after it.
    // One that comes once everything is written (the book published) changes nothing.
    bool stopped = false;
    for (const std::string& novel : command.novels)
    {
        if (g_stopSignal.load() != 0)
        {
            stopped = true;
            break; // interrupted: the novels after it are not split
        }
        settings.sourcePath = Utf8ToUtf16(novel);
        ConsoleHost host(console, batch ? novel : std::string());
        const std::string prefix = ErrorPrefix(batch ? novel : std::string(), {});
        int novelStatus = kExitDone;
        // A run that runs out of memory leaves no folder it made for nothing.
        const std::u16string folder = MakeOutputFolder(settings.sourcePath);
        const bool folderWasThere = platform::IsFolder(folder);
        try
        {
            const SplitOutcome outcome = RunSplit(settings, command.options, host);
            host.Print(&outcome, settings, command.options);
            novelStatus = StatusOf(outcome.status);
            stopped = stopped || outcome.status == SplitStatus::Cancelled;
            if (!outcome.suggestion.empty())
            {
                console.Err(prefix + Narrow(outcome.suggestion) + '\n');
            }
            if (outcome.looksLike)
            {
                // The window asks whether to split again; here the option to do it is named.
                console.Err(prefix + Narrow(std::u16string(kTryEncodingFirst)) + " -e " +
                            std::string(OptionName(*outcome.looksLike)) + " " +
                            Narrow(std::u16string(kTryEncodingLast)) + '\n');
            }
        }
        catch (const FileError& error)
        {
            host.Print(nullptr, settings, command.options);
            console.Err(prefix + Narrow(error.Message()) + '\n');
            novelStatus = kExitFileError;
        }
        catch (const std::bad_alloc&)
        {
            // What the run held is gone with it: the next novel has the room again.
            if (!folderWasThere)
            {
                platform::RemoveEmptyFolder(folder);
            }
            host.Print(nullptr, settings, command.options);
            console.Err(prefix + Narrow(OutOfMemoryText(settings.sourcePath)) + '\n');
            novelStatus = kExitFileError;
        }
        status = MoreSevere(status, novelStatus);
    }
    if (const int signal = g_stopSignal.load(); signal != 0 && stopped)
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
