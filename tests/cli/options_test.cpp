// The option table against what is made by hand beside it: the parser's manners for every option,
// the bash completion driven as bash drives it, and the manual page's OPTIONS.
#include "cli/cli_main.h"
#include "cli/options.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <variant>

namespace velloc
{
namespace
{

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteFileBytes;

const fs::path kPackaging = VELLOC_PACKAGING_DIR;

// "--name=" is the empty value of every option that takes one, as "--name ''" is; it never
// takes the next argument (here "--list", which then must be read as the option it is).
TEST(OptionTableTest, AnEmptyValueAfterEqualsIsTheEmptyValue)
{
    for (const cli::OptionSpec& option : cli::Options())
    {
        if (option.kind == cli::ValueKind::None)
        {
            continue;
        }
        const std::string name = "--" + std::string(option.longName);
        SCOPED_TRACE(name);
        const auto joined = cli::ParseCommandLine({name + "=", "--list", "n.txt"});
        if (const auto* command = std::get_if<cli::ParsedCommand>(&joined))
        {
            EXPECT_TRUE(command->list);
            EXPECT_EQ(command->novels, std::vector<std::string>{"n.txt"});
        }
        else
        {
            const cli::ParseExit& exit = std::get<cli::ParseExit>(joined);
            EXPECT_EQ(exit.status, cli::kExitRefused);
            EXPECT_NE(exit.err.find("''"), std::string::npos) << exit.err; // names the value
        }
        if (option.kind != cli::ValueKind::Required)
        {
            continue;
        }
        const auto apart = cli::ParseCommandLine({name, "", "--list", "n.txt"});
        ASSERT_EQ(apart.index(), joined.index());
        if (const auto* exit = std::get_if<cli::ParseExit>(&apart))
        {
            EXPECT_EQ(exit->err, std::get<cli::ParseExit>(joined).err);
        }
        // A unique beginning of the name is the option: the same outcome again.
        const std::string beginning = name.substr(0, name.size() - 1);
        const auto shortened = cli::ParseCommandLine({beginning + "=", "--list", "n.txt"});
        const bool unique =
            std::count_if(cli::Options().begin(), cli::Options().end(),
                          [&](const cli::OptionSpec& other) {
                              return ("--" + std::string(other.longName)).rfind(beginning, 0) == 0;
                          }) == 1;
        if (unique)
        {
            EXPECT_EQ(shortened.index(), joined.index());
        }
    }
}

// The text fields get exactly the empty value; a default stays what it was.
TEST(OptionTableTest, EmptyTextValuesAreEmpty)
{
    const auto parsed =
        cli::ParseCommandLine({"--title=", "--author=", "--rule-name=", "-k", "", "n.txt"});
    const auto* command = std::get_if<cli::ParsedCommand>(&parsed);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->settings.keywordText, u"");
    EXPECT_EQ(command->options.bookTitle, u"");
    EXPECT_EQ(command->options.ruleName, u"");
    EXPECT_EQ(command->settings.headingLimit, kDefaultHeadingLimit);
}

// The help, made from the table, fits a terminal of 80 columns (a character from U+0800 on
// counted as two).
TEST(OptionTableTest, HelpFitsEightyColumns)
{
    std::istringstream help(cli::HelpText());
    for (std::string line; std::getline(help, line);)
    {
        std::size_t columns = 0;
        for (const char c : line)
        {
            const auto byte = static_cast<unsigned char>(c);
            columns += byte >= 0xE0 ? 2 : (byte & 0xC0) == 0x80 ? 0 : 1;
        }
        EXPECT_LE(columns, 80u) << line;
    }
    for (const cli::OptionSpec& option : cli::Options())
    {
        EXPECT_NE(cli::HelpText().find("--" + std::string(option.longName)), std::string::npos);
    }
}

// What the completion offers when bash asks with `words`, the last being completed, in `folder`.
std::vector<std::string> Complete(const std::vector<std::string>& words, const fs::path& folder)
{
    std::string script = "source '" + (kPackaging / "velloc-split.bash-completion").string() +
                         "' || exit 9\nCOMP_WORDS=(";
    for (const std::string& word : words)
    {
        std::string quoted = "'";
        for (const char c : word)
        {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        script += quoted + "' ";
    }
    script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
              "\nCOMPREPLY=()\n_velloc_split\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const test::ProgramResult result =
        test::RunProgram("/bin/bash", {"--norc", "-c", script}, folder);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> offered;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty())
        {
            offered.push_back(line);
        }
    }
    std::sort(offered.begin(), offered.end());
    return offered;
}

std::vector<std::string> Sorted(std::vector<std::string> words, const std::string& prefix = {})
{
    for (std::string& word : words)
    {
        word = prefix + word;
    }
    std::sort(words.begin(), words.end());
    return words;
}

std::vector<std::string> Strings(const std::vector<std::string_view>& names)
{
    return {names.begin(), names.end()};
}

TEST(CompletionTest, OffersTheValuesOfEveryOptionThatHasThem)
{
    if (!fs::exists("/bin/bash"))
    {
        GTEST_SKIP() << "no /bin/bash";
    }
    TempFolder folder;
    WriteFileBytes(folder.path() / "rules.json",
                   "[{\"name\": \"回目\", \"rule\": \"^第\", \"enable\": true},\n"
                   " {\"name\": \"chapter\", \"rule\": \"^Chapter\", \"enable\": false}]");
    std::size_t checked = 0;
    for (const cli::OptionSpec& option : cli::Options())
    {
        std::vector<std::string> values;
        std::vector<std::string> before;
        switch (option.values)
        {
        case cli::ValueSet::SourceEncodings:
            values = Strings(cli::SourceEncodingNames());
            break;
        case cli::ValueSet::TargetEncodings:
            values = Strings(cli::TargetEncodingNames());
            break;
        case cli::ValueSet::Formats:
            values = Strings(cli::FormatNames());
            break;
        case cli::ValueSet::RuleNames:
            values = {"chapter", "回目"};
            before = {"--rules", "rules.json"};
            break;
        default:
            continue;
        }
        ++checked;
        const std::string name = "--" + std::string(option.longName);
        // Every way of giving the value: apart, after "=" as bash splits it at "=" (the word
        // being completed is "=", or what follows it), after "=" in one word, after a unique
        // beginning of the name, and after the short name.
        std::vector<std::vector<std::string>> spellings = {
            {name, ""}, {name, "="}, {name, "=", ""}, {name.substr(0, name.size() - 1), "="}};
        if (option.shortName != '\0')
        {
            spellings.push_back({std::string("-") + option.shortName, ""});
        }
        for (std::vector<std::string> spelling : spellings)
        {
            spelling.insert(spelling.begin(), before.begin(), before.end());
            spelling.insert(spelling.begin(), "velloc-split");
            SCOPED_TRACE(testing::PrintToString(spelling));
            EXPECT_EQ(Complete(spelling, folder.path()), Sorted(values));
        }
        std::vector<std::string> joined = before;
        joined.insert(joined.begin(), "velloc-split");
        joined.push_back(name + "=");
        EXPECT_EQ(Complete(joined, folder.path()), Sorted(values, name + "="));
        // What was typed of the value narrows it.
        joined.back() += values.front().substr(0, 1);
        const std::vector<std::string> offered = Complete(joined, folder.path());
        EXPECT_FALSE(offered.empty());
        for (const std::string& word : offered)
        {
            EXPECT_EQ(word.rfind(name + "=" + values.front().substr(0, 1), 0), 0u) << word;
        }
    }
    EXPECT_EQ(checked, 4u); // -e, --output-encoding, --format, --rule-name
}

TEST(CompletionTest, OffersTheOptionsOfTheTableAndNovels)
{
    if (!fs::exists("/bin/bash"))
    {
        GTEST_SKIP() << "no /bin/bash";
    }
    std::vector<std::string> longs;
    std::vector<std::string> all;
    for (const cli::OptionSpec& option : cli::Options())
    {
        const std::string name = "--" + std::string(option.longName);
        switch (option.kind)
        {
        case cli::ValueKind::None:
            longs.push_back(name);
            break;
        case cli::ValueKind::Required:
            longs.push_back(name + "=");
            break;
        case cli::ValueKind::Optional:
            longs.push_back(name);
            longs.push_back(name + "=");
            break;
        }
        if (option.shortName != '\0')
        {
            all.push_back(std::string("-") + option.shortName);
        }
    }
    all.insert(all.end(), longs.begin(), longs.end());
    TempFolder folder;
    WriteFileBytes(folder.path() / "凡人.txt", "");
    WriteFileBytes(folder.path() / "B.TXT", "");
    WriteFileBytes(folder.path() / "notes.md", "");
    fs::create_directory(folder.path() / "书");
    EXPECT_EQ(Complete({"velloc-split", "--"}, folder.path()), Sorted(longs));
    EXPECT_EQ(Complete({"velloc-split", "-"}, folder.path()), Sorted(all));
    EXPECT_EQ(Complete({"velloc-split", "-k", "x", ""}, folder.path()),
              Sorted({"B.TXT", "书", "凡人.txt"}));
    // Free values are not completed, and a flag takes none.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"velloc-split", "-k", ""},
          std::vector<std::string>{"velloc-split", "--limit", "="},
          std::vector<std::string>{"velloc-split", "--clean", "="}})
    {
        SCOPED_TRACE(testing::PrintToString(words));
        EXPECT_EQ(Complete(words, folder.path()), std::vector<std::string>{});
    }
}

// The OPTIONS section of the manual page names every option of the table, with its short name
// and its value's placeholder, and nothing else.
TEST(ManualPageTest, OptionsAreTheTable)
{
    std::ifstream page(kPackaging / "velloc-split.1");
    ASSERT_TRUE(page);
    std::set<std::string> named;
    std::string items; // the item lines of OPTIONS, with "\-" as "-"
    bool inOptions = false;
    bool item = false;
    for (std::string line; std::getline(page, line);)
    {
        if (line.rfind(".SH", 0) == 0)
        {
            inOptions = line == ".SH OPTIONS";
            continue;
        }
        if (!inOptions)
        {
            continue;
        }
        if (line == ".TP" || line == ".TQ")
        {
            item = true;
            continue;
        }
        if (!item)
        {
            continue;
        }
        item = false;
        const std::string plain = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        items += plain + "\n";
        const std::regex longName(R"(--([a-z][a-z-]*))");
        for (auto it = std::sregex_iterator(plain.begin(), plain.end(), longName);
             it != std::sregex_iterator(); ++it)
        {
            named.insert((*it)[1]);
        }
    }
    std::set<std::string> table;
    for (const cli::OptionSpec& option : cli::Options())
    {
        SCOPED_TRACE(option.longName);
        table.insert(std::string(option.longName));
        if (option.shortName != '\0')
        {
            const std::regex shortName(std::string(R"((^|[ "])-)") + option.shortName +
                                       R"(([ ",]|$))");
            std::istringstream lines(items);
            bool found = false;
            for (std::string line; std::getline(lines, line);)
            {
                found = found || std::regex_search(line, shortName);
            }
            EXPECT_TRUE(found) << items;
        }
        if (!option.valueName.empty())
        {
            EXPECT_NE(
                items.find(std::string(option.valueName.substr(0, option.valueName.find('[')))),
                std::string::npos);
        }
    }
    EXPECT_EQ(named, table);
}

} // namespace
} // namespace velloc
