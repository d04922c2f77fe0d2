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
    // `rows` must outlive this object and stay unchanged. The rows whose heading line is in
    // `ticked` start ticked: the corrections of the split the list was made for.
    explicit PreviewRows(const velloc::ChapterRows& rows,
                         const std::vector<std::int64_t>& ticked = {});
    // The rows of `listing`, which must outlive this object and stay unchanged. With what the
    // analysis kept of its headings, the flags follow the ticks (FlagsAfterTicks).
    explicit PreviewRows(const velloc::ChapterListing& listing,
                         const std::vector<std::int64_t>& ticked = {});

    // Only the rows with a flag, in their order, or all of them. The suspects are taken when
    // the filter is turned on: the rows flagged with the ticks as they are then, and the ticked
    // ones; a tick afterwards changes their flags, not which of them are shown.
    void ShowSuspectsOnly(bool only);
    bool SuspectsOnly() const { return m_suspectsOnly; }

    std::size_t TotalCount() const { return m_rows.size(); }
    // The rows the list flagged, and those flagged with the ticks as they are.
    std::size_t SuspectCount() const { return m_listedSuspects; }
    std::size_t SuspectCountAfterTicks() const;

    // The rows shown, by their place in what is shown.
    std::size_t Count() const;
    velloc::ChapterRow At(std::size_t shown) const;

    // A ticked row's heading line becomes ordinary text. The front matter has no heading line
    // and cannot be ticked. The ticks survive a change of filter.
    bool IsTicked(std::size_t shown) const;
    bool CanTick(std::size_t shown) const;
    void SetTicked(std::size_t shown, bool ticked);
    std::size_t TickedCount() const { return m_tickedCount; }

    // The heading lines of the ticked rows, in ascending order.
    std::vector<std::int64_t> TickedLines() const;

    // What the split with the ticks will write, by row: an unticked row's file number (the
    // numbers after a ticked row move up) and its bytes with the ticked rows after it that join
    // it; a ticked row's number is the one of the file its text joins (0: the text before the
    // first heading).
    std::int64_t NumberAfterTicks(std::size_t shown) const;
    std::uint64_t SizeAfterTicks(std::size_t shown) const;
    // The flags of the file: those the split with the ticks will find (velloc::FlagsWithout);
    // the list's own without what the analysis kept. A ticked row has none.
    std::uint32_t FlagsAfterTicks(std::size_t shown) const;
    // The number as the file's name will write it, with the leading zeros the list had.
    wxString NumberTextAfterTicks(std::size_t shown) const;
    // True when the list's first heading is ticked and nothing before it is a file of its own:
    // its text becomes the text before the first heading, which the split then keeps as
    // chapter 0.
    bool FirstHeadingTicked() const;

private:
    std::size_t RowIndex(std::size_t shown) const;
    void Renumber();
    void TakeSuspects();

    const velloc::ChapterRows& m_rows;
    const velloc::ChapterListing* m_listing = nullptr; // the rows' list; null: rows alone
    std::vector<std::size_t> m_suspects;               // indices into m_rows
    std::size_t m_listedSuspects = 0;                  // rows the list flagged
    std::vector<std::uint32_t> m_flags;                // by index into m_rows: FlagsAfterTicks
    std::vector<bool> m_ticked;                        // by index into m_rows
    std::vector<std::int64_t> m_numbers;               // by index into m_rows: NumberAfterTicks
    std::vector<std::uint64_t> m_sizes;                // by index into m_rows: SizeAfterTicks
    std::size_t m_tickedCount = 0;
    std::size_t m_padDigits = 0; // the width of the numbers with leading zeros; 0: none
    bool m_suspectsOnly = false;
};

// The Chinese explanations of the flags in `flags`, in the order of their bits, separated by
// "；"; empty for none.
wxString SuspectText(std::uint32_t flags);

// The colours of the rows that stand out, text and background both, so that they read the same
// in a light and a dark theme.
struct RowColours
{
    unsigned char text[3];
    unsigned char background[3];
};
inline constexpr RowColours kSuspectRowColours{{0x33, 0x22, 0x00}, {0xFF, 0xEC, 0xC8}};
inline constexpr RowColours kTickedRowColours{{0x55, 0x55, 0x55}, {0xEE, 0xEE, 0xEE}};

// `value` in decimal digits, grouped by three with commas: "12,345".
wxString GroupDigits(std::uint64_t value);

} // namespace velloc::app
