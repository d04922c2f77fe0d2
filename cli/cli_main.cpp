// Argument parsing, the console host of a run, and exit statuses.
#include "cli/cli_main.h"

#include "engine/file_error.h"
#include "engine/heading_limit.h"
#include "engine/messages.h"
#include "engine/split_run.h"
#include "engine/utf8.h"

#include <algorithm>
#include <optional>

namespace velloc::cli
{
namespace
{

constexpr const char* kProgram = "velloc-split";

constexpr const char* kHelp =
    "Usage: velloc-split [OPTION]... NOVEL...\n"
    "Cut each NOVEL (a .txt file in code page 936 / GBK) into one file per chapter.\n"
    "\n"
    "A line is a chapter heading when it holds every one of the keywords and has at most\n"
    "twice LIMIT characters. Each chapter, its heading line first, is written as\n"
    "'N <heading> .txt' into a new folder beside the novel: the novel's path without its\n"
    "extension (or followed by '_章节' when it has none). Text before the first heading is\n"
    "written nowhere. Chapter files are code page 936 with CR LF line ends; every other byte\n"
    "of the novel is kept as it is.\n"
    "\n"
    "  -k, --keywords=WORDS  the fixed words of every heading, separated by spaces\n"
    "                        (default '第  章': 第...章 with the number between)\n"
    "  -l, --limit=LIMIT     heading length limit, at least 5 (default 15); read like the\n"
    "                        window's field: leading digits count, '15abc' is 15\n"
    "      --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Each NOVEL is split in a run of its own. Exit status:\n"
    "  0  every novel was split and every chapter file written\n"
    "  1  a setting was refused, or the command line was wrong\n"
    "  2  a file error while reading or writing, or the output folder could not be made\n"
    "  3  a novel could not be opened\n"
    "  4  some chapter files could not be created (the rest were written)\n"
    "  5  no heading was found: no chapter file was written\n"
    "With several novels, the highest status of them all.\n";

std::string Narrow(const std::u16string& text)
{
    return Utf16ToUtf8(text);
}

class ConsoleHost final : public RunHost
{
public:
    ConsoleHost(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    void ShowMessage(MessageKind kind, const std::u16string& text,
                     const std::u16string& caption) override
    {
        if (kind == MessageKind::Completion)
        {
            m_out << Narrow(text) << '\n';
            m_out.flush();
            return;
        }
        m_err << Narrow(caption.empty() ? u"Velloc" : caption) << ": " << Narrow(text) << '\n';
        m_err.flush();
    }

private:
    std::ostream& m_out;
    std::ostream& m_err;
};

int UsageError(std::ostream& err, const std::string& what)
{
    err << kProgram << ": " << what << "\nTry '" << kProgram << " --help' for more information.\n";
    return kExitRefused;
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
    case SplitStatus::Cancelled: // the command line never cancels
        return kExitFileError;
    case SplitStatus::Completed:
        break;
    }
    return kExitDone;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    SplitSettings settings;
    settings.keywordText = kDefaultKeywordText;
    settings.headingLimit = kDefaultHeadingLimit;
    std::vector<std::string> novels;

    auto takeLimit = [&](const std::string& text) -> bool
    {
        const std::optional<std::int32_t> limit = ParseHeadingLimit(Utf8ToUtf16(text));
        if (!limit)
        {
            err << kProgram << ": " << Narrow(std::u16string(messages::kNotAnInteger)) << " ('"
                << text << "')\n";
            return false;
        }
        settings.headingLimit = *limit;
        return true;
    };

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            novels.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help")
        {
            out << kHelp;
            return kExitDone;
        }
        if (arg == "--version")
        {
            out << kProgram << " (Velloc) " << VELLOC_VERSION << '\n';
            return kExitDone;
        }
        // -kWORDS, -k WORDS, --keywords=WORDS, --keywords WORDS; the same for the limit.
        std::string option;
        std::optional<std::string> value;
        if (arg.rfind("--", 0) == 0)
        {
            const std::size_t equals = arg.find('=');
            option = arg.substr(0, equals);
            if (equals != std::string::npos)
            {
                value = arg.substr(equals + 1);
            }
            if (option != "--keywords" && option != "--limit")
            {
                return UsageError(err, "unrecognized option '" + arg + "'");
            }
        }
        else
        {
            option = arg.substr(0, 2);
            if (option != "-k" && option != "-l")
            {
                return UsageError(err, "invalid option -- '" + arg.substr(1, 1) + "'");
            }
            if (arg.size() > 2)
            {
                value = arg.substr(2);
            }
        }
        if (!value)
        {
            if (i + 1 >= args.size())
            {
                return UsageError(err, "option '" + option + "' requires an argument");
            }
            value = args[++i];
        }
        if (option == "-k" || option == "--keywords")
        {
            settings.keywordText = Utf8ToUtf16(*value);
        }
        else if (!takeLimit(*value))
        {
            return kExitRefused;
        }
    }
    if (novels.empty())
    {
        return UsageError(err, "no novel given");
    }

    ConsoleHost host(out, err);
    int status = kExitDone;
    for (const std::string& novel : novels)
    {
        settings.sourcePath = Utf8ToUtf16(novel);
        int novelStatus = kExitDone;
        try
        {
            novelStatus = StatusOf(RunSplit(settings, host).status);
        }
        catch (const FileError& error)
        {
            err << kProgram << ": " << Narrow(error.Message()) << '\n';
            novelStatus = kExitFileError;
        }
        status = std::max(status, novelStatus);
    }
    return status;
}

} // namespace velloc::cli
