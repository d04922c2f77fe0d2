// Making the heading rule of a run and refusing the options that cannot work.
#include "engine/run/heading_setup.h"

#include "engine/heading/expression_rule.h"
#include "engine/heading/keyword_heading_rule.h"
#include "engine/heading/rule_file.h"
#include "engine/heading/section_heading_rule.h"
#include "engine/io/file_error.h"
#include "engine/io/platform_file.h"
#include "engine/io/system_reason.h"
#include "engine/run/messages.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velloc
{
namespace
{

// A rules file is a few kilobytes; anything past this is no rules file.
constexpr std::uint64_t kMaxRulesFileBytes = std::uint64_t{16} << 20;

// Every refusal of this file goes to the host as a Refusal under the same caption; callers then
// give up with nullopt, nullptr or false and show nothing more.
void Refuse(RunHost& host, const std::u16string& text)
{
    host.ShowMessage(MessageKind::Refusal, text, std::u16string(messages::kRefusalCaption));
}

// `file` and `name` say where the expression comes from when it is a rule of a rules file.
std::unique_ptr<HeadingRule> CompileExpression(const std::u16string& expression, RunHost& host,
                                               const std::u16string& file = {},
                                               const std::u16string& name = {})
{
    namespace m = messages;
    ExpressionError error;
    // On failure the rule is null and `error` says why; nothing is shown yet.
    std::unique_ptr<HeadingRule> rule = MakeExpressionRule(expression, error);
    if (!rule)
    {
        // A negative offset points nowhere in the expression, so only the message is shown;
        // otherwise the offset and the whole expression follow it.
        const std::u16string why = error.offset < 0
                                       ? m::FormatText(m::kNoExpressionEngine, error.message)
                                       : m::FormatText(m::kBadExpression, error.message,
                                                       m::Decimal(error.offset), expression);
        // For a rule of a rules file, the file and rule name go before the reason, in one refusal.
        Refuse(host, file.empty() ? why : m::FormatText(m::kBadRuleInFile, file, name) + why);
    }
    // Null after a refusal: callers only test for null and return, adding no second message.
    return rule;
}

// The text of the rules file, or nothing after a refusal.
std::optional<std::string> ReadRulesFile(const std::u16string& path, RunHost& host)
{
    namespace m = messages;
    ChapterTextReader reader;
    // The full path is only for the messages; the file is opened by the path as given.
    const std::u16string shown = platform::FullPath(path);
    if (const std::error_code error = reader.Open(path))
    {
        Refuse(host, m::FormatText(m::kRulesUnreadable, shown, SystemReason(error)));
        return std::nullopt;
    }
    const std::uint64_t size = reader.identity().size;
    // Checked before the buffer is allocated, so an oversized file is never read into memory; it
    // is refused as malformed rather than unreadable.
    if (size > kMaxRulesFileBytes)
    {
        Refuse(host, m::FormatText(m::kRulesMalformed, shown, m::kRulesFileTooLarge));
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    try
    {
        // Trimmed to the count ReadAt returns, so a read that returns fewer bytes than the size
        // leaves no trailing zero bytes in the text.
        text.resize(reader.ReadAt(0, reinterpret_cast<unsigned char*>(text.data()), text.size()));
    }
    catch (const FileError& error)
    {
        // A read error becomes a refusal here instead of leaving as a FileError.
        Refuse(host, m::FormatText(m::kRulesUnreadable, shown, error.Message()));
        return std::nullopt;
    }
    return text;
}

// The rule of the rules file: the one named, or every enabled one. A rule with an empty
// expression would make every line a heading: it is skipped, and `note` names it.
std::unique_ptr<HeadingRule> RuleFromFile(const SplitOptions& options, RunHost& host,
                                          std::u16string& note)
{
    namespace m = messages;
    const std::optional<std::string> text = ReadRulesFile(options.rulesFile, host);
    if (!text)
    {
        // ReadRulesFile has already refused.
        return nullptr;
    }
    const std::u16string shown = platform::FullPath(options.rulesFile);
    std::u16string error;
    const std::optional<std::vector<NamedRule>> rules = ParseRuleFile(*text, error);
    if (!rules)
    {
        Refuse(host, m::FormatText(m::kRulesMalformed, shown, error));
        return nullptr;
    }
    // Pointers into `*rules`, which outlives them: every chosen rule is compiled before this
    // function returns.
    std::vector<const NamedRule*> chosen;
    for (const NamedRule& rule : *rules)
    {
        // Without a name, each enabled rule is taken; with one, the name alone decides, enabled or
        // not. Example: A enabled, B disabled: no name takes A, name "B" takes B.
        if (options.ruleName.empty() ? rule.enable : rule.name == options.ruleName)
        {
            chosen.push_back(&rule);
            if (!options.ruleName.empty())
            {
                // Later rules of the same name are ignored.
                break; // the first of that name
            }
        }
    }
    if (chosen.empty())
    {
        Refuse(host, options.ruleName.empty()
                         ? m::FormatText(m::kNoEnabledRule, shown)
                         : m::FormatText(m::kNoSuchRule, shown, options.ruleName));
        return nullptr;
    }
    std::u16string emptyNames;
    // One test for both listing and removing, so the note names exactly the rules removed.
    const auto empty = [](const NamedRule* rule)
    {
        return rule->rule.empty();
    };
    for (const NamedRule* rule : chosen)
    {
        if (empty(rule))
        {
            // Names are quoted and joined with "、": empty rules A and C give “A”、“C”.
            emptyNames += (emptyNames.empty() ? u"“" : u"、“") + rule->name + u"”";
        }
    }
    chosen.erase(std::remove_if(chosen.begin(), chosen.end(), empty), chosen.end());
    // If every chosen rule is empty, the run is refused instead of going on with a note.
    if (chosen.empty())
    {
        Refuse(host, m::FormatText(m::kOnlyEmptyRules, shown, emptyNames));
        return nullptr;
    }
    if (!emptyNames.empty())
    {
        // A note only when some rules were skipped and others remain.
        note = m::FormatText(m::kEmptyRulesSkipped, emptyNames);
    }
    std::vector<std::unique_ptr<HeadingRule>> compiled;
    for (const NamedRule* rule : chosen)
    {
        std::unique_ptr<HeadingRule> one = CompileExpression(rule->rule, host, shown, rule->name);
        if (!one)
        {
            // The first rule that fails to compile ends the whole file's rule, after one refusal;
            // rules compiled before it are dropped.
            return nullptr;
        }
        compiled.push_back(std::move(one));
    }
    // A single rule is returned as it is; only two or more are wrapped in AnyHeadingRule.
    if (compiled.size() == 1)
    {
        return std::move(compiled.front());
    }
    return std::make_unique<AnyHeadingRule>(std::move(compiled));
}

} // namespace

std::optional<HeadingSetup> PrepareHeadings(const SplitSettings& settings,
                                            const SplitOptions& options, RunHost& host)
{
    namespace m = messages;
    // A limit below 5, an empty keyword text or an empty source path is one refusal, before the
    // keywords are parsed.
    if (settings.keywordText.empty() || settings.sourcePath.empty() || settings.headingLimit < 5)
    {
        Refuse(host, std::u16string(m::kSettingMissing));
        return std::nullopt;
    }
    HeadingSetup setup;
    HeadingPattern keywords = ParseHeadingPattern(settings.keywordText);
    if (keywords.pieces.empty())
    {
        Refuse(host, std::u16string(m::kNoKeywordPiece));
        return std::nullopt;
    }
    // Only lines below 1 are refused here; lines past the end need the novel and are checked by
    // CheckNotHeadingLines.
    for (const std::int64_t line : options.notHeadingLines)
    {
        if (line < 1)
        {
            Refuse(host, m::FormatText(m::kNotHeadingNotPositive, m::Decimal(line)));
            return std::nullopt;
        }
    }
    if (!options.ruleName.empty() && options.rulesFile.empty())
    {
        Refuse(host, m::FormatText(m::kRuleNameWithoutFile, options.ruleName));
        return std::nullopt;
    }

    // With --auto-headings, only the keyword rule may be the starting rule.
    if (options.autoHeadings && (!options.headingExpression.empty() || !options.rulesFile.empty()))
    {
        Refuse(host, std::u16string(m::kAutoHeadingsWithRule));
        return std::nullopt;
    }
    // When both are given, the expression wins and the rules file is never read.
    if (!options.headingExpression.empty())
    {
        setup.rule = CompileExpression(options.headingExpression, host);
    }
    else if (!options.rulesFile.empty())
    {
        setup.rule = RuleFromFile(options, host, setup.note);
    }
    if (setup.rule || options.autoHeadings)
    {
        // With --auto-headings the keyword rule may give way to the decided form: the pattern
        // the sentence test reads stays where it is.
        if (!setup.rule)
        {
            // Built from the keywords before they are moved below.
            setup.rule = std::make_unique<KeywordHeadingRule>(keywords);
        }
        // The pattern lives on the heap, so the pointer to it stays valid when the setup is moved.
        setup.ownKeywords = std::make_unique<HeadingPattern>(std::move(keywords));
        setup.keywordPattern = setup.ownKeywords.get();
    }
    else if (options.headingExpression.empty() && options.rulesFile.empty())
    {
        auto keywordRule = std::make_unique<KeywordHeadingRule>(std::move(keywords));
        // The pointer goes into the rule's own pattern, stable because the rule lives on the heap.
        setup.keywordPattern = &keywordRule->pattern();
        setup.rule = std::move(keywordRule);
    }
    else
    {
        // An expression or rules file was given but yielded no rule: its refusal has already been
        // shown.
        return std::nullopt;
    }
    if (options.sections)
    {
        std::vector<std::unique_ptr<HeadingRule>> rules;
        // The chosen rule comes first, the section rule second, in one AnyHeadingRule.
        rules.push_back(std::move(setup.rule));
        rules.push_back(std::make_unique<SectionHeadingRule>());
        setup.rule = std::make_unique<AnyHeadingRule>(std::move(rules));
    }
    // Built last, because setup.keywords() needs keywordPattern set by the branches above.
    if (!options.notHeadingLines.empty() || options.strict)
    {
        setup.corrections = std::make_unique<HeadingCorrections>(options.notHeadingLines,
                                                                 options.strict, setup.keywords());
    }
    return setup;
}

bool CheckNotHeadingLines(ChapterTextReader& reader, std::string_view lineFeed, std::uint64_t start,
                          const SplitSettings& settings, const SplitOptions& options, RunHost& host)
{
    namespace m = messages;
    // Nothing to check: the novel is not read.
    if (options.notHeadingLines.empty())
    {
        return true;
    }
    // Counting stops as soon as the largest requested line is reached.
    const std::int64_t last =
        *std::max_element(options.notHeadingLines.begin(), options.notHeadingLines.end());
    // A two-byte line feed means UTF-16.
    const bool wide = lineFeed.size() == 2;
    // Where the byte 0x0A stands in a UTF-16 line feed, and the byte beside it.
    const std::size_t lfHalf = wide && lineFeed[0] == '\0' ? 1 : 0;
    constexpr unsigned char kLineFeed = '\n';
    // Even, so that every read of UTF-16 starts at a unit.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::vector<unsigned char> buffer(kChunk);
    std::int64_t lines = 0;
    std::uint64_t offset = start;
    std::uint64_t sinceLineFeed = 0; // bytes after the last line feed
    // Starts as a line feed so that an empty novel counts no final 0x1A line.
    unsigned char lastByte = kLineFeed;
    for (;;)
    {
        // A return of 0 is the end of the novel.
        const std::size_t got = reader.ReadAt(offset, buffer.data(), buffer.size());
        if (got == 0)
        {
            break;
        }
        const unsigned char* const begin = buffer.data();
        const unsigned char* const end = begin + got;
        // Stays null when the block holds no line feed.
        const unsigned char* lineStart = nullptr; // just after the block's last line feed
        for (const unsigned char* p = begin;
             (p = static_cast<const unsigned char*>(
                  std::memchr(p, kLineFeed, static_cast<std::size_t>(end - p)))) != nullptr;
             ++p)
        {
            if (wide)
            {
                const auto at = static_cast<std::size_t>(p - begin);
                const std::size_t unit = at - at % 2;
                // memchr finds 0x0A at any byte. Example, little-endian (lfHalf 0): 0x0A at byte 6
                // with byte 7 zero ends a line; 0x0A at byte 7 is half of another character and is
                // skipped.
                if (at % 2 != lfHalf || unit + 2 > got || begin[unit + 1 - lfHalf] != 0)
                {
                    continue;
                }
                lineStart = begin + unit + 2;
            }
            else
            {
                lineStart = p + 1;
            }
            ++lines;
        }
        // With no line feed in the block, the unfinished last line grows by the whole block;
        // otherwise it restarts after the block's last line feed.
        sinceLineFeed = lineStart == nullptr ? sinceLineFeed + got
                                             : static_cast<std::uint64_t>(end - lineStart);
        lastByte = buffer[got - 1];
        offset += got;
        if (lines >= last)
        {
            // Enough lines already; the rest of the novel is not read.
            return true;
        }
    }
    // A last line without a line feed counts when it holds a byte; in byte encodings a lone final
    // 0x1A does not. "a\nb" counts 2 lines, "a\n\x1A" counts 1.
    if (sinceLineFeed > (!wide && lastByte == 0x1A ? 1u : 0u))
    {
        ++lines;
    }
    if (last <= lines)
    {
        return true;
    }
    // Names the largest requested line, the novel's full path and the count found.
    Refuse(host, m::FormatText(m::kNotHeadingPastEnd, m::Decimal(last),
                               platform::FullPath(settings.sourcePath), m::Decimal(lines)));
    return false;
}

std::u16string UndecidedText(const HeadingClassifier::Undecided& undecided)
{
    namespace m = messages;
    std::u16string text;
    // Each part appears only when its count is positive; with neither, the text is empty.
    if (undecided.count > 0)
    {
        text = m::FormatText(m::kUndecidedLines, m::Decimal(undecided.count),
                             m::Decimal(undecided.firstLine), undecided.firstText);
    }
    if (undecided.beyondWindow > 0)
    {
        // The message ends with a colon and the first long line's opening text follows it
        // directly.
        text += m::FormatText(m::kUndecidedLongLines, m::Decimal(undecided.beyondWindow),
                              m::Decimal(static_cast<std::int64_t>(kRuleWindowUnits)),
                              m::Decimal(undecided.firstBeyondLine)) +
                undecided.firstBeyondText;
    }
    return text;
}

} // namespace velloc
