// What the chapter preview shows of a list.
#include "app/preview_rows.h"

#include "app/string_bridge.h"

#include <algorithm>

namespace velloc::app
{

PreviewRows::PreviewRows(const velloc::ChapterRows& rows, const std::vector<std::int64_t>& ticked)
    : m_rows(rows), m_ticked(rows.size(), false)
{
    std::vector<std::int64_t> lines = ticked;
    std::sort(lines.begin(), lines.end());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i].flags != velloc::kSuspectNone)
        {
            ++m_listedSuspects;
        }
        if (m_padDigits == 0 && rows[i].number > 0)
        {
            const std::u16string listed = velloc::NumberInName(rows[i]);
            if (listed.size() > 1 && listed[0] == u'0')
            {
                m_padDigits = listed.size();
            }
        }
        if (rows[i].number > 0 && std::binary_search(lines.begin(), lines.end(), rows[i].line))
        {
            m_ticked[i] = true;
            ++m_tickedCount;
        }
    }
    Renumber();
    TakeSuspects();
}

PreviewRows::PreviewRows(const velloc::ChapterListing& listing,
                         const std::vector<std::int64_t>& ticked)
    : PreviewRows(listing.rows, ticked)
{
    // The delegated constructor flagged the rows as listed; now as the ticks have them.
    m_listing = &listing;
    Renumber();
    TakeSuspects();
}

void PreviewRows::TakeSuspects()
{
    m_suspects.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        if (m_flags[i] != velloc::kSuspectNone || m_ticked[i])
        {
            m_suspects.push_back(i);
        }
    }
}

void PreviewRows::Renumber()
{
    // A ticked row's text joins the file before it, and every later file of the same count
    // moves up one. A count starts again where a number is not larger than the one before it
    // (the front matter's 0, each volume's 1 with numbering per volume).
    m_numbers.assign(m_rows.size(), 0);
    m_sizes.assign(m_rows.size(), 0);
    std::int64_t dropped = 0;          // ticked rows since the count started
    std::size_t owner = m_rows.size(); // the unticked row the bytes go to; none yet
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        const velloc::ChapterRow& row = m_rows[i];
        if (i > 0 && row.number <= m_rows[i - 1].number)
        {
            dropped = 0;
        }
        if (m_ticked[i])
        {
            ++dropped;
            if (owner < m_rows.size())
            {
                m_numbers[i] = m_numbers[owner];
                m_sizes[owner] += row.size;
            }
            continue;
        }
        owner = i;
        m_numbers[i] = row.number - dropped;
        m_sizes[i] += row.size;
    }
    // The flags of the files the split with the ticks writes, judged as that split judges them.
    if (m_listing != nullptr && !m_listing->judged.empty())
    {
        m_flags = velloc::FlagsWithout(*m_listing, m_ticked);
        return;
    }
    m_flags.assign(m_rows.size(), velloc::kSuspectNone);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        m_flags[i] = m_ticked[i] ? velloc::kSuspectNone : m_rows[i].flags;
    }
}

std::uint32_t PreviewRows::FlagsAfterTicks(std::size_t shown) const
{
    return m_flags[RowIndex(shown)];
}

std::size_t PreviewRows::SuspectCountAfterTicks() const
{
    return static_cast<std::size_t>(std::count_if(m_flags.begin(), m_flags.end(),
                                                  [](std::uint32_t flags)
                                                  { return flags != velloc::kSuspectNone; }));
}

std::int64_t PreviewRows::NumberAfterTicks(std::size_t shown) const
{
    return m_numbers[RowIndex(shown)];
}

std::uint64_t PreviewRows::SizeAfterTicks(std::size_t shown) const
{
    const std::size_t index = RowIndex(shown);
    return m_ticked[index] ? 0 : m_sizes[index];
}

wxString PreviewRows::NumberTextAfterTicks(std::size_t shown) const
{
    const std::int64_t value = NumberAfterTicks(shown);
    wxString number = wxString::Format("%lld", static_cast<long long>(value));
    // The list's leading zeros give the width of --pad; chapter 0 keeps its plain number.
    while (value > 0 && number.length() < m_padDigits)
    {
        number.Prepend('0');
    }
    return number;
}

bool PreviewRows::FirstHeadingTicked() const
{
    return !m_rows.empty() && m_ticked[0];
}

void PreviewRows::ShowSuspectsOnly(bool only)
{
    if (only && !m_suspectsOnly)
    {
        TakeSuspects();
    }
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

velloc::ChapterRow PreviewRows::At(std::size_t shown) const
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
    Renumber();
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
