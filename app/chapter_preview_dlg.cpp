// The chapter preview.
#include "app/chapter_preview_dlg.h"

#include "app/resource.h"
#include "app/string_bridge.h"
#include "app/ui_texts.h"
#include "app/velloc_doc.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velloc::app
{

// The tick boxes are the rows' state images: a row that cannot be ticked (the front matter)
// shows none. Space ticks the focused row, a click on its box ticks that row.
wxImageList* MakeTickImages(wxWindow* list)
{
    // FromDIP scales the side for the screen's DPI, so the boxes keep their size relative to the
    // text.
    const int side = list->FromDIP(16);
    auto* images = new wxImageList(side, side, true, 2);
    // Two images in this order: index 0 unticked, index 1 ticked, the indices OnGetItemImage
    // returns.
    for (const int flags : {0, static_cast<int>(wxCONTROL_CHECKED)})
    {
        wxBitmap box(side, side);
        {
            // The inner block ends the memory DC before Add, so the bitmap is no longer selected
            // into it when the list takes it.
            wxMemoryDC dc(box);
            // Filling with the list's background first makes the area around the drawn box match
            // the rows.
            dc.SetBackground(wxBrush(list->GetBackgroundColour()));
            dc.Clear();
            wxRendererNative::Get().DrawCheckBox(list, dc, wxRect(0, 0, side, side), flags);
        }
        images->Add(box);
    }
    return images;
}

wxColour Colour(const unsigned char (&rgb)[3])
{
    // The array holds red, green and blue in that order.
    return wxColour(rgb[0], rgb[1], rgb[2]);
}

// The list asks the rows for what it draws, so that only the visible rows cost anything.
class ChapterListCtrl final : public wxListCtrl
{
public:
    // Column indices in the order the constructor appends them; OnGetItemText's switch depends on
    // the two matching.
    enum Column
    {
        kNumberColumn,
        kLineColumn,
        kSizeColumn,
        kTitleColumn,
        kFlagsColumn,
    };

    ChapterListCtrl(wxWindow* parent, PreviewRows& rows)
        : wxListCtrl(parent, IDC_PREVIEW_LIST, wxDefaultPosition, wxSize(860, 420),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES),
          m_rows(rows)
    {
        // AssignImageList gives the list ownership, so it deletes the images itself.
        AssignImageList(MakeTickImages(this), wxIMAGE_LIST_SMALL);
        AppendColumn(texts::kPreviewNumberColumn, wxLIST_FORMAT_LEFT, 100);
        AppendColumn(texts::kPreviewLineColumn, wxLIST_FORMAT_RIGHT, 80);
        AppendColumn(texts::kPreviewSizeColumn, wxLIST_FORMAT_RIGHT, 100);
        AppendColumn(texts::kPreviewTitleColumn, wxLIST_FORMAT_LEFT, 330);
        AppendColumn(texts::kPreviewFlagsColumn, wxLIST_FORMAT_LEFT, 250);
        m_suspect.SetTextColour(Colour(kSuspectRowColours.text));
        m_suspect.SetBackgroundColour(Colour(kSuspectRowColours.background));
        m_ticked.SetTextColour(Colour(kTickedRowColours.text));
        m_ticked.SetBackgroundColour(Colour(kTickedRowColours.background));
        // In virtual mode the list has no rows until SetItemCount, which Refill calls.
        Refill();
    }

    // After the rows' filter changed: the selection named a row of the other filter.
    void Refill()
    {
        // Every selected index is cleared; the loop goes on from the item just cleared.
        for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
             item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        {
            SetItemState(item, 0, wxLIST_STATE_SELECTED);
        }
        // Count() is the number of rows under the current filter, so every item index is a
        // shown-row index, not a position in the whole listing.
        SetItemCount(static_cast<long>(m_rows.Count()));
        Refresh();
    }

    wxString OnGetItemText(long item, long column) const override
    {
        const auto shown = static_cast<std::size_t>(item);
        // The row and its tick are looked up by the shown index; PreviewRows maps it to its row.
        const velloc::ChapterRow& row = m_rows.At(shown);
        const bool ticked = m_rows.IsTicked(shown);
        switch (column)
        {
        case kNumberColumn:
            // A ticked row gets an arrow before its number; numbers are those after the ticks are
            // applied.
            return ticked ? wxString(L"→ ") + m_rows.NumberTextAfterTicks(shown)
                          : m_rows.NumberTextAfterTicks(shown);
        case kLineColumn:
            return GroupDigits(static_cast<std::uint64_t>(row.line));
        case kSizeColumn:
            // A ticked row shows no size of its own; its Flags column names where its text goes
            // instead.
            return ticked ? wxString() : GroupDigits(m_rows.SizeAfterTicks(shown));
        case kTitleColumn:
            return row.volume
                       ? wxString(texts::kPreviewVolumeMark) + ToWx(velloc::TitleInFolder(row))
                       : ToWx(velloc::TitleInFolder(row));
        case kFlagsColumn:
            if (ticked)
            {
                // A number of 0 after ticks means the text joins the front matter; otherwise the
                // message names the chapter number it joins.
                return m_rows.NumberAfterTicks(shown) == 0
                           ? wxString(texts::kPreviewJoinsFront)
                           : wxString::Format(texts::kPreviewJoins,
                                              m_rows.NumberTextAfterTicks(shown));
            }
            // An unticked row shows the flags left after the ticks.
            return SuspectText(m_rows.FlagsAfterTicks(shown));
        default:
            return wxString();
        }
    }

    int OnGetItemImage(long item) const override
    {
        const auto shown = static_cast<std::size_t>(item);
        if (!m_rows.CanTick(shown))
        {
            // -1 means no state image, so a row that cannot be ticked shows no box.
            return -1;
        }
        return m_rows.IsTicked(shown) ? 1 : 0;
    }

    wxItemAttr* OnGetItemAttr(long item) const override
    {
        const auto shown = static_cast<std::size_t>(item);
        // Ticked wins over suspect: a ticked row takes the ticked colours even when it has flags.
        if (m_rows.IsTicked(shown))
        {
            return &m_ticked;
        }
        // nullptr leaves an ordinary row in the list's default look.
        return m_rows.FlagsAfterTicks(shown) != velloc::kSuspectNone ? &m_suspect : nullptr;
    }

private:
    PreviewRows& m_rows;
    // Mutable because OnGetItemAttr is const yet hands out non-const pointers; the same two
    // objects serve every row.
    mutable wxItemAttr m_suspect;
    mutable wxItemAttr m_ticked;
};

} // namespace velloc::app

using namespace velloc::app;

// The rows start from the document's listing and the lines its options already treat as not
// headings.
CChapterPreviewDlg::CChapterPreviewDlg(wxWindow* parent, const CVellocDoc& doc)
    : wxDialog(parent, IDD_CHAPTER_PREVIEW, texts::kPreviewTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rows(doc.GetListing(), doc.GetListingOptions().notHeadingLines),
      m_listSummary(ToWx(doc.GetListingSummary())), m_keepsFront(doc.GetListingOptions().keepFront)
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Empty for now: ShowSuspectsOnly at the end of the constructor fills it through
    // UpdateSummary.
    m_summary = new wxStaticText(this, IDC_PREVIEW_SUMMARY, wxString());
    top->Add(m_summary, wxSizerFlags(1).CentreVertical());
    m_suspectsOnly = new wxCheckBox(this, IDC_PREVIEW_SUSPECTS_ONLY, texts::kPreviewSuspectsOnly);
    top->Add(m_suspectsOnly, wxSizerFlags().CentreVertical());
    layout->Add(top, wxSizerFlags().Expand().Border(wxALL, 8));
    // The note's second line depends on whether the listing kept the text before the first
    // heading.
    layout->Add(new wxStaticText(
                    this, wxID_ANY,
                    wxString(texts::kPreviewNote) + '\n' +
                        (m_keepsFront ? texts::kPreviewFirstNoteKept : texts::kPreviewFirstNote)),
                wxSizerFlags().Border(wxLEFT | wxRIGHT, 8));
    m_list = new ChapterListCtrl(this, m_rows);
    layout->Add(m_list, wxSizerFlags(1).Expand().Border(wxALL, 8));
    // The whole explanation of the selected row: the column cuts long ones short.
    m_detail = new wxStaticText(this, IDC_PREVIEW_DETAIL, wxString(), wxDefaultPosition,
                                wxSize(-1, 2 * GetCharHeight()), wxST_NO_AUTORESIZE);
    // Fixed at two lines of text with wxST_NO_AUTORESIZE, so a long explanation never resizes the
    // dialog; OnItemSelected wraps it.
    layout->Add(m_detail, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, 8));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* split = new wxButton(this, IDC_PREVIEW_SPLIT_BUTTON, texts::kPreviewSplitButton);
    buttons->Add(split, wxSizerFlags().Border(wxRIGHT, 8));
    buttons->Add(new wxButton(this, wxID_CANCEL, texts::kPreviewCloseButton));
    layout->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 8));
    SetSizerAndFit(layout);
    // Split is the default button, the one OnListKey presses for Enter.
    split->SetDefault();

    m_suspectsOnly->Bind(wxEVT_CHECKBOX, &CChapterPreviewDlg::OnSuspectsOnly, this);
    // Bound on the dialog by ID, so both the button's own event and the one OnListKey builds reach
    // OnSplit.
    Bind(wxEVT_BUTTON, &CChapterPreviewDlg::OnSplit, this, IDC_PREVIEW_SPLIT_BUTTON);
    // Clicks reach the window that draws the rows: wx's own list on GTK makes it its first
    // child (the header comes after); MSW's list is one native window.
    wxWindow* rowsWindow = m_list;
#if !defined(__WXMSW__)
    // With no children the list itself takes the clicks.
    if (!m_list->GetChildren().empty())
    {
        rowsWindow = m_list->GetChildren().front();
    }
#endif
    rowsWindow->Bind(wxEVT_LEFT_DOWN, &CChapterPreviewDlg::OnListClick, this);
    // Keys are handled on the list itself, which has the focus.
    m_list->Bind(wxEVT_KEY_DOWN, &CChapterPreviewDlg::OnListKey, this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CChapterPreviewDlg::OnItemSelected, this);
    // Opened for its suspects, it shows them first: the filter starts on when there are any.
    ShowSuspectsOnly(m_rows.SuspectCount() > 0);
    // The first row gets focus but no selection, so Space ticks it at once and the detail stays
    // empty; an empty list gets neither.
    if (m_list->GetItemCount() > 0)
    {
        m_list->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    }
    m_list->SetFocus();
    CentreOnParent();
}

CChapterPreviewDlg::~CChapterPreviewDlg() = default;

std::vector<std::int64_t> CChapterPreviewDlg::GetNotHeadingLines() const
{
    return m_rows.TickedLines();
}

bool CChapterPreviewDlg::KeepsFrontForSplit() const
{
    // Either the options kept the front matter or the user ticked the first heading.
    return m_keepsFront || m_rows.FirstHeadingTicked();
}

void CChapterPreviewDlg::TickRow(long shown, bool ticked)
{
    // An index out of range, such as -1 when no row is focused, is ignored.
    if (shown < 0 || static_cast<std::size_t>(shown) >= m_rows.Count())
    {
        return;
    }
    m_rows.SetTicked(static_cast<std::size_t>(shown), ticked);
    // The numbers and sizes of every later row may have moved, and the flags of any.
    m_list->RefreshItems(0, m_list->GetItemCount() - 1);
    // The summary counts ticks and suspects after ticks, so it changes with every tick.
    UpdateSummary();
}

void CChapterPreviewDlg::ToggleRow(long shown)
{
    // The range check comes before IsTicked, so -1 from an unfocused list never reaches the rows.
    if (shown >= 0 && static_cast<std::size_t>(shown) < m_rows.Count())
    {
        TickRow(shown, !m_rows.IsTicked(static_cast<std::size_t>(shown)));
    }
}

void CChapterPreviewDlg::OnListClick(wxMouseEvent& event)
{
    int flags = 0;
    const long item = m_list->HitTest(event.GetPosition(), flags);
    // The box stands at the start of the row's first column.
    const int box = m_list->FromDIP(16) + m_list->FromDIP(6);
    wxRect rect;
    if (item != wxNOT_FOUND && m_list->GetItemRect(item, rect, wxLIST_RECT_BOUNDS) &&
        event.GetPosition().x - rect.x < box)
    {
        ToggleRow(item);
    }
    // Skipped on, so the list still selects and focuses the row: a click on the box both ticks and
    // selects it.
    event.Skip();
}

void CChapterPreviewDlg::OnListKey(wxKeyEvent& event)
{
    // -1 when no row has focus; ToggleRow then does nothing.
    const long focused = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    switch (event.GetKeyCode())
    {
    case WXK_SPACE:
        ToggleRow(focused);
        // Returning without Skip keeps the list from handling Space itself.
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    {
        // As in any dialog: Enter presses the default button.
        wxCommandEvent press(wxEVT_BUTTON, IDC_PREVIEW_SPLIT_BUTTON);
        press.SetEventObject(this);
        // ProcessWindowEvent runs the dialog's own handlers, so OnSplit runs as if the button had
        // been pressed.
        ProcessWindowEvent(press);
        return;
    }
    default:
        event.Skip();
    }
}

void CChapterPreviewDlg::ShowSuspectsOnly(bool only)
{
    // SetValue sends no wxEVT_CHECKBOX, so this does not call back into OnSuspectsOnly.
    m_suspectsOnly->SetValue(only);
    m_rows.ShowSuspectsOnly(only);
    // The rows' filter must change before Refill, which takes the new count and clears the
    // selection of the old filter.
    m_list->Refill();
    // With the selection gone, no row's detail is shown.
    m_detail->SetLabel(wxString());
    UpdateSummary();
}

void CChapterPreviewDlg::UpdateSummary()
{
    // The listing's own summary, when it has one, replaces the counted text; the tick part is
    // added either way.
    wxString text = !m_listSummary.empty()
                        ? m_listSummary
                        : wxString::Format(texts::kPreviewSummary, GroupDigits(m_rows.TotalCount()),
                                           GroupDigits(m_rows.SuspectCount()));
    if (m_rows.TickedCount() > 0)
    {
        text += wxString::Format(texts::kPreviewTicked, GroupDigits(m_rows.TickedCount()),
                                 GroupDigits(m_rows.SuspectCountAfterTicks()));
    }
    m_summary->SetLabel(text);
    // The label's length changed, so the sizer places the check box again.
    Layout();
}

void CChapterPreviewDlg::OnSuspectsOnly(wxCommandEvent& event)
{
    ShowSuspectsOnly(event.IsChecked());
}

void CChapterPreviewDlg::OnSplit(wxCommandEvent&)
{
    // Shown without its own loop (as tests show it), the answer is only recorded.
    if (IsModal())
    {
        EndModal(IDC_PREVIEW_SPLIT_BUTTON);
    }
    else
    {
        SetReturnCode(IDC_PREVIEW_SPLIT_BUTTON);
    }
}

void CChapterPreviewDlg::OnItemSelected(wxListEvent& event)
{
    const long shown = event.GetIndex();
    if (shown < 0 || static_cast<std::size_t>(shown) >= m_rows.Count())
    {
        return;
    }
    const velloc::ChapterRow& row = m_rows.At(static_cast<std::size_t>(shown));
    wxString text = wxString::Format(
        texts::kPreviewDetail, GroupDigits(static_cast<std::uint64_t>(row.line)), ToWx(row.title));
    // The same flags the row's colour and Flags column use, so a row cleared by ticks shows no
    // explanation.
    if (const std::uint32_t flags = m_rows.FlagsAfterTicks(static_cast<std::size_t>(shown));
        flags != velloc::kSuspectNone)
    {
        text += '\n' + SuspectText(flags);
    }
    m_detail->SetLabel(text);
    // Wrapped to the label's current width so the text breaks across its two lines; the label does
    // not grow.
    m_detail->Wrap(m_detail->GetSize().x);
}
