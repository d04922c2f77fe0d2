// The rule and the filter of a decided heading form.
#include "engine/heading/form_heading_rule.h"

#include <algorithm>

namespace velloc
{

namespace
{

// The texts every line of the form holds; none for the forms that vary their letters' case,
// their separators or the spaces inside their words.
std::vector<std::u16string> RequiredOf(HeadingFormKey key)
{
    std::vector<std::u16string> texts;
    if (key.kind == FormKind::Ordinal)
    {
        texts.emplace_back(u"第");
        // 节 and 话 stand for 節 and 話 too.
        const std::u16string word = FormName(key).substr(key.bracketed ? 3 : 2, 1);
        if (word != u"节" && word != u"话")
        {
            texts.push_back(word);
        }
    }
    if (key.bracketed || key.kind == FormKind::Bracketed)
    {
        texts.emplace_back(u"【");
        texts.emplace_back(u"】");
    }
    return texts;
}

} // namespace

FormHeadingRule::FormHeadingRule(std::vector<std::uint16_t> forms) : m_forms(std::move(forms))
{
    // What all the forms have in common lets the scan refuse most lines without decoding them.
    for (std::size_t i = 0; i < m_forms.size(); ++i)
    {
        const std::vector<std::u16string> texts = RequiredOf(HeadingFormKey::Unpacked(m_forms[i]));
        if (i == 0)
        {
            m_required = texts;
            continue;
        }
        m_required.erase(
            std::remove_if(m_required.begin(), m_required.end(),
                           [&](const std::u16string& text)
                           { return std::find(texts.begin(), texts.end(), text) == texts.end(); }),
            m_required.end());
    }
}

HeadingKind FormHeadingRule::Classify(std::u16string_view line)
{
    const std::optional<HeadingFormMatch> match = MatchHeadingForm(line);
    if (!match)
    {
        return HeadingKind::None;
    }
    if (!m_forms.empty() &&
        std::find(m_forms.begin(), m_forms.end(), match->key.Family()) == m_forms.end())
    {
        return HeadingKind::None;
    }
    return HeadingKind::Chapter;
}

std::optional<HeadingKind> FormHeadingRule::ClassifyStart(std::u16string_view start)
{
    // The spaces the forms trim.
    const auto isSpace = [](char16_t c)
    {
        return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\u00A0' || c == u'\uFEFF';
    };
    if (start.empty() || isSpace(start.back()))
    {
        return std::nullopt;
    }
    if (start.find(u'【') != std::u16string_view::npos &&
        start.find(u'】') == std::u16string_view::npos)
    {
        return std::nullopt; // perhaps a bracketed heading whose bracket closes further on
    }
    return Classify(start);
}

bool DecidedLines::Keeps(std::int64_t line, std::u16string_view heading)
{
    if (!std::binary_search(m_lines.begin(), m_lines.end(), line))
    {
        // A line of a decided form that the decision left out is text; a line that another
        // rule found (a volume's) is its heading.
        const std::optional<HeadingFormMatch> match = MatchHeadingForm(heading);
        if (match &&
            std::find(m_forms.begin(), m_forms.end(), match->key.Family()) != m_forms.end())
        {
            return false;
        }
    }
    return m_next == nullptr || m_next->Keeps(line, heading);
}

} // namespace velloc
