// The chapter preview.
#include "app/chapter_preview_dlg.h"

#include "app/resource.h"
#include "app/string_bridge.h"
#include "app/ui_texts.h"
#include "app/velloc_doc.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velloc::app
{

// The list asks the rows for what it draws, so that only the visible rows cost anything.
class ChapterListCtrl final : public wxListCtrl
{
public:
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
        EnableCheckBoxes();
        AppendColumn(texts::kPreviewNumberColumn, wxLIST_FORMAT_LEFT, 90);
        AppendColumn(texts::kPreviewLineColumn, wxLIST_FORMAT_RIGHT, 80);
        AppendColumn(texts::kPreviewSizeColumn, wxLIST_FORMAT_RIGHT, 90);
        AppendColumn(texts::kPreviewTitleColumn, wxLIST_FORMAT_LEFT, 220);
        AppendColumn(texts::kPreviewFlagsColumn, wxLIST_FORMAT_LEFT, 360);
        m_suspect.SetBackgroundColour(wxColour(255, 236, 200));
        m_ticked.SetTextColour(wxColour(128, 128, 128));
        Refill();
    }

    // After the rows' filter changed: the selection named a row of the other filter.
    void Refill()
    {
        for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
             item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        {
            SetItemState(item, 0, wxLIST_STATE_SELECTED);
        }
        SetItemCount(static_cast<long>(m_rows.Count()));
        Refresh();
    }

    wxString OnGetItemText(long item, long column) const override
    {
        const velloc::ChapterRow& row = m_rows.At(static_cast<std::size_t>(item));
        switch (column)
        {
        case kNumberColumn:
            return ToWx(velloc::NumberInName(row));
        case kLineColumn:
            return GroupDigits(static_cast<std::uint64_t>(row.line));
        case kSizeColumn:
            return GroupDigits(row.size);
        case kTitleColumn:
            return row.volume
                       ? wxString(texts::kPreviewVolumeMark) + ToWx(velloc::TitleInFolder(row))
                       : ToWx(velloc::TitleInFolder(row));
        case kFlagsColumn:
            return SuspectText(row.flags);
        default:
            return wxString();
        }
    }

    bool OnGetItemIsChecked(long item) const override
    {
        return m_rows.IsTicked(static_cast<std::size_t>(item));
    }

    wxItemAttr* OnGetItemAttr(long item) const override
    {
        const auto shown = static_cast<std::size_t>(item);
        if (m_rows.IsTicked(shown))
        {
            return &m_ticked;
        }
        return m_rows.At(shown).flags != velloc::kSuspectNone ? &m_suspect : nullptr;
    }

private:
    PreviewRows& m_rows;
    mutable wxItemAttr m_suspect;
    mutable wxItemAttr m_ticked;
};

} // namespace velloc::app

using namespace velloc::app;

CChapterPreviewDlg::CChapterPreviewDlg(wxWindow* parent, const CVellocDoc& doc)
    : wxDialog(parent, IDD_CHAPTER_PREVIEW, texts::kPreviewTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rows(doc.GetListing().rows), m_listSummary(ToWx(doc.GetListingSummary()))
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_summary = new wxStaticText(this, IDC_PREVIEW_SUMMARY, wxString());
    top->Add(m_summary, wxSizerFlags(1).CentreVertical());
    m_suspectsOnly = new wxCheckBox(this, IDC_PREVIEW_SUSPECTS_ONLY, texts::kPreviewSuspectsOnly);
    top->Add(m_suspectsOnly, wxSizerFlags().CentreVertical());
    layout->Add(top, wxSizerFlags().Expand().Border(wxALL, 8));
    layout->Add(new wxStaticText(this, wxID_ANY, texts::kPreviewNote),
                wxSizerFlags().Border(wxLEFT | wxRIGHT, 8));
    m_list = new ChapterListCtrl(this, m_rows);
    layout->Add(m_list, wxSizerFlags(1).Expand().Border(wxALL, 8));
    // The whole explanation of the selected row: the column cuts long ones short.
    m_detail = new wxStaticText(this, IDC_PREVIEW_DETAIL, wxString(), wxDefaultPosition,
                                wxSize(-1, 2 * GetCharHeight()), wxST_NO_AUTORESIZE);
    layout->Add(m_detail, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, 8));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* split = new wxButton(this, IDC_PREVIEW_SPLIT_BUTTON, texts::kPreviewSplitButton);
    buttons->Add(split, wxSizerFlags().Border(wxRIGHT, 8));
    buttons->Add(new wxButton(this, wxID_CANCEL, texts::kPreviewCloseButton));
    layout->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 8));
    SetSizerAndFit(layout);
    split->SetDefault();

    m_suspectsOnly->Bind(wxEVT_CHECKBOX, &CChapterPreviewDlg::OnSuspectsOnly, this);
    split->Bind(wxEVT_BUTTON, &CChapterPreviewDlg::OnSplit, this);
    m_list->Bind(wxEVT_LIST_ITEM_CHECKED, &CChapterPreviewDlg::OnItemChecked, this);
    m_list->Bind(wxEVT_LIST_ITEM_UNCHECKED, &CChapterPreviewDlg::OnItemUnchecked, this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CChapterPreviewDlg::OnItemSelected, this);
    // Opened for its suspects, it shows them first: the filter starts on when there are any.
    ShowSuspectsOnly(m_rows.SuspectCount() > 0);
    CentreOnParent();
}

CChapterPreviewDlg::~CChapterPreviewDlg() = default;

std::vector<std::int64_t> CChapterPreviewDlg::GetNotHeadingLines() const
{
    return m_rows.TickedLines();
}

void CChapterPreviewDlg::TickRow(long shown, bool ticked)
{
    if (shown < 0 || static_cast<std::size_t>(shown) >= m_rows.Count())
    {
        return;
    }
    m_rows.SetTicked(static_cast<std::size_t>(shown), ticked);
    m_list->RefreshItem(shown);
    UpdateSummary();
}

void CChapterPreviewDlg::ShowSuspectsOnly(bool only)
{
    m_suspectsOnly->SetValue(only);
    m_rows.ShowSuspectsOnly(only);
    m_list->Refill();
    m_detail->SetLabel(wxString());
    UpdateSummary();
}

void CChapterPreviewDlg::UpdateSummary()
{
    wxString text = !m_listSummary.empty()
                        ? m_listSummary
                        : wxString::Format(texts::kPreviewSummary, GroupDigits(m_rows.TotalCount()),
                                           GroupDigits(m_rows.SuspectCount()));
    if (m_rows.TickedCount() > 0)
    {
        text += wxString::Format(texts::kPreviewTicked, GroupDigits(m_rows.TickedCount()));
    }
    m_summary->SetLabel(text);
    Layout();
}

void CChapterPreviewDlg::OnSuspectsOnly(wxCommandEvent& event)
{
    ShowSuspectsOnly(event.IsChecked());
}

void CChapterPreviewDlg::OnSplit(wxCommandEvent&)
{
    EndModal(IDC_PREVIEW_SPLIT_BUTTON);
}

void CChapterPreviewDlg::OnItemChecked(wxListEvent& event)
{
    TickRow(event.GetIndex(), true);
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
    if (row.flags != velloc::kSuspectNone)
    {
        text += '\n' + SuspectText(row.flags);
    }
    m_detail->SetLabel(text);
    m_detail->Wrap(m_detail->GetSize().x);
}

void CChapterPreviewDlg::OnItemUnchecked(wxListEvent& event)
{
    TickRow(event.GetIndex(), false);
}
