// The section words and the combination of rules.
#include "engine/heading/section_heading_rule.h"
#include "engine/text/blank_units.h"

#include <string>

namespace velloc
{
namespace
{
constexpr std::u16string_view kSectionWords[] = {
    u"完本感言", u"上架感言", u"序章", u"序言", u"前言", u"楔子", u"引子",
    u"尾声",     u"后记",     u"终章", u"番外", u"外传", u"序",
};

bool IsOpeningBracket(char16_t c)
{
    return c == u'【' || c == u'[' || c == u'(' || c == u'（' || c == u'〔' || c == u'《' ||
           c == u'<' || c == u'「' || c == u'『';
}

// What may follow a section word for the word to end there.
bool EndsWord(char16_t c)
{
    if (IsBlankUnit(c))
    {
        return true;
    }
    constexpr std::u16string_view kAfter = u"】])）〕》>」』：:·・-—－、.,，。篇之"
                                           u"一二三四五六七八九十0123456789０１２３４５６７８９";
    return kAfter.find(c) != std::u16string_view::npos;
}

// The section test on a whole line.
HeadingKind SectionKind(std::u16string_view line)
{
    while (!line.empty() && IsBlankUnit(line.front()))
    {
        line.remove_prefix(1);
    }
    if (!line.empty() && IsOpeningBracket(line.front()))
    {
        line.remove_prefix(1);
    }
    for (const std::u16string_view word : kSectionWords)
    {
        if (line.substr(0, word.size()) != word)
        {
            continue;
        }
        // 序 alone only as the whole line or before a space: 序幕 is no section word, 序言 is.
        if (word.size() == 1)
        {
            return line.size() == 1 || IsBlankUnit(line[1]) ? HeadingKind::Chapter
                                                            : HeadingKind::None;
        }
        return line.size() == word.size() || EndsWord(line[word.size()]) ? HeadingKind::Chapter
                                                                         : HeadingKind::None;
    }
    return HeadingKind::None;
}

// The section test on a line that arrives in pieces. The test looks past the leading spaces at
// an opening bracket, a word of at most four units and the unit after it, or at whether the line
// ends there: the first kHeld units after the spaces tell it all.
class SectionLineMatcher final : public LineMatcher
{
public:
    void Reset() override { m_held.clear(); }
    void Feed(std::u16string_view units) override
    {
        if (m_held.empty())
        {
            while (!units.empty() && IsBlankUnit(units.front()))
            {
                units.remove_prefix(1);
            }
        }
        m_held.append(units.substr(0, kHeld - m_held.size()));
    }
    HeadingKind Result() const override
    {
        // Past kHeld units the line's length changes nothing the test decides.
        return SectionKind(m_held);
    }

    static constexpr std::size_t kHeld = 8; // a bracket, the longest word, one more and room

private:
    std::u16string m_held; // the first units after the leading spaces
};

} // namespace

std::unique_ptr<LineMatcher> SectionHeadingRule::StreamingMatcher() const
{
    return std::make_unique<SectionLineMatcher>();
}

HeadingKind SectionHeadingRule::Classify(std::u16string_view line)
{
    return SectionKind(line);
}

std::optional<HeadingKind> SectionHeadingRule::ClassifyStart(std::u16string_view start)
{
    std::size_t blanks = 0;
    while (blanks < start.size() && IsBlankUnit(start[blanks]))
    {
        ++blanks;
    }
    if (start.size() - blanks < SectionLineMatcher::kHeld)
    {
        return std::nullopt; // nearly all blanks: the words may come after them
    }
    return SectionKind(start);
}

AnyHeadingRule::AnyHeadingRule(std::vector<std::unique_ptr<HeadingRule>> rules)
    : m_rules(std::move(rules))
{
}

HeadingKind AnyHeadingRule::Classify(std::u16string_view line)
{
    m_undecided = false;
    for (const std::unique_ptr<HeadingRule>& rule : m_rules)
    {
        const HeadingKind kind = rule->Classify(line);
        if (kind != HeadingKind::None)
        {
            return kind;
        }
        m_undecided = m_undecided || rule->LastUndecided();
    }
    return HeadingKind::None;
}

namespace
{

// The matchers of the rules, in order: the first kind other than None wins.
class AnyLineMatcher final : public LineMatcher
{
public:
    explicit AnyLineMatcher(std::vector<std::unique_ptr<LineMatcher>> matchers)
        : m_matchers(std::move(matchers))
    {
    }
    void Reset() override
    {
        for (const std::unique_ptr<LineMatcher>& matcher : m_matchers)
        {
            matcher->Reset();
        }
    }
    void Feed(std::u16string_view units) override
    {
        for (const std::unique_ptr<LineMatcher>& matcher : m_matchers)
        {
            matcher->Feed(units);
        }
    }
    HeadingKind Result() const override
    {
        for (const std::unique_ptr<LineMatcher>& matcher : m_matchers)
        {
            const HeadingKind kind = matcher->Result();
            if (kind != HeadingKind::None)
            {
                return kind;
            }
        }
        return HeadingKind::None;
    }

private:
    std::vector<std::unique_ptr<LineMatcher>> m_matchers;
};

} // namespace

std::unique_ptr<LineMatcher> AnyHeadingRule::StreamingMatcher() const
{
    std::vector<std::unique_ptr<LineMatcher>> matchers;
    for (const std::unique_ptr<HeadingRule>& rule : m_rules)
    {
        std::unique_ptr<LineMatcher> matcher = rule->StreamingMatcher();
        if (!matcher)
        {
            return nullptr;
        }
        matchers.push_back(std::move(matcher));
    }
    return std::make_unique<AnyLineMatcher>(std::move(matchers));
}

std::optional<HeadingKind> AnyHeadingRule::ClassifyStart(std::u16string_view start)
{
    for (const std::unique_ptr<HeadingRule>& rule : m_rules)
    {
        const std::optional<HeadingKind> kind = rule->ClassifyStart(start);
        if (!kind || *kind != HeadingKind::None)
        {
            return kind;
        }
    }
    return HeadingKind::None;
}

bool AnyHeadingRule::CanMatchWithin(std::int64_t maxUnits) const
{
    for (const std::unique_ptr<HeadingRule>& rule : m_rules)
    {
        if (rule->CanMatchWithin(maxUnits))
        {
            return true;
        }
    }
    return false;
}

} // namespace velloc
