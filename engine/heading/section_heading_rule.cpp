// The section words and the combination of rules.
#include "engine/heading/section_heading_rule.h"
#include "engine/text/blank_units.h"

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

} // namespace

HeadingKind SectionHeadingRule::Classify(std::u16string_view line)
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
