// What the chapter preview shows of a list: every row or only the suspects, which rows the user
// ticked as ordinary text, and the words for a row's flags. No window: the list control asks it.
#pragma once

#include "engine/run/chapter_listing.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velloc::app
{

class PreviewRows
{
public:
    // `rows` must outlive this object and stay unchanged.
    explicit PreviewRows(const std::vector<velloc::ChapterRow>& rows);

    // Only the rows with a flag, in their order, or all of them.
    void ShowSuspectsOnly(bool only);
    bool SuspectsOnly() const { return m_suspectsOnly; }

    std::size_t TotalCount() const { return m_rows.size(); }
    std::size_t SuspectCount() const { return m_suspects.size(); }

    // The rows shown, by their place in what is shown.
    std::size_t Count() const;
    const velloc::ChapterRow& At(std::size_t shown) const;

    // A ticked row's heading line becomes ordinary text. The front matter has no heading line
    // and cannot be ticked. The ticks survive a change of filter.
    bool IsTicked(std::size_t shown) const;
    bool CanTick(std::size_t shown) const;
    void SetTicked(std::size_t shown, bool ticked);
    std::size_t TickedCount() const { return m_tickedCount; }

    // The heading lines of the ticked rows, in ascending order.
    std::vector<std::int64_t> TickedLines() const;

private:
    std::size_t RowIndex(std::size_t shown) const;

    const std::vector<velloc::ChapterRow>& m_rows;
    std::vector<std::size_t> m_suspects; // indices into m_rows
    std::vector<bool> m_ticked;          // by index into m_rows
    std::size_t m_tickedCount = 0;
    bool m_suspectsOnly = false;
};

// The Chinese explanations of the flags in `flags`, in the order of their bits, separated by
// "；"; empty for none.
wxString SuspectText(std::uint32_t flags);

// `value` in decimal digits, grouped by three with commas: "12,345".
wxString GroupDigits(std::uint64_t value);

} // namespace velloc::app
