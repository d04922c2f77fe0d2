// What the chapter preview shows of a list.
#include "app/preview_rows.h"

#include "app/string_bridge.h"

namespace velloc::app
{

PreviewRows::PreviewRows(const std::vector<velloc::ChapterRow>& rows)
    : m_rows(rows), m_ticked(rows.size(), false)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i].flags != velloc::kSuspectNone)
        {
            m_suspects.push_back(i);
        }
    }
}

void PreviewRows::ShowSuspectsOnly(bool only)
{
    m_suspectsOnly = only;
}

std::size_t PreviewRows::Count() const
{
    return m_suspectsOnly ? m_suspects.size() : m_rows.size();
}

std::size_t PreviewRows::RowIndex(std::size_t shown) const
{
    return m_suspectsOnly ? m_suspects.at(shown) : shown;
}

const velloc::ChapterRow& PreviewRows::At(std::size_t shown) const
{
    return m_rows.at(RowIndex(shown));
}

bool PreviewRows::IsTicked(std::size_t shown) const
{
    return m_ticked[RowIndex(shown)];
}

bool PreviewRows::CanTick(std::size_t shown) const
{
    return At(shown).line > 0 && At(shown).number > 0;
}

void PreviewRows::SetTicked(std::size_t shown, bool ticked)
{
    const std::size_t index = RowIndex(shown);
    if (m_ticked[index] == ticked || (ticked && !CanTick(shown)))
    {
        return;
    }
    m_ticked[index] = ticked;
    if (ticked)
    {
        ++m_tickedCount;
    }
    else
    {
        --m_tickedCount;
    }
}

std::vector<std::int64_t> PreviewRows::TickedLines() const
{
    // The rows come in number order, which is the order of their lines.
    std::vector<std::int64_t> lines;
    lines.reserve(m_tickedCount);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        if (m_ticked[i])
        {
            lines.push_back(m_rows[i].line);
        }
    }
    return lines;
}

wxString SuspectText(std::uint32_t flags)
{
    wxString text;
    for (std::uint32_t bit = 1; bit != 0 && bit <= flags; bit <<= 1)
    {
        if ((flags & bit) == 0)
        {
            continue;
        }
        if (!text.empty())
        {
            text += L"；";
        }
        text += ToWx(velloc::SuspectExplanation(static_cast<velloc::SuspectFlag>(bit)));
    }
    return text;
}

wxString GroupDigits(std::uint64_t value)
{
    const wxString digits = wxString::Format("%llu", static_cast<unsigned long long>(value));
    wxString grouped;
    for (std::size_t i = 0; i < digits.length(); ++i)
    {
        if (i > 0 && (digits.length() - i) % 3 == 0)
        {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

} // namespace velloc::app
