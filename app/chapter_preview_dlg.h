// The chapter preview: the document's last list of chapters in a virtual list (fast at any
// number of rows), suspects marked and on their own behind 只看可疑, a tick per row that makes its
// line ordinary text, and a button that splits with those corrections.
#pragma once

#include "app/preview_rows.h"

#include <wx/dialog.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class CVellocDoc;
class wxCheckBox;
class wxCommandEvent;
class wxKeyEvent;
class wxListEvent;
class wxMouseEvent;
class wxStaticText;

namespace velloc::app
{
class ChapterListCtrl;
}

class CChapterPreviewDlg : public wxDialog
{
public:
    // Reads the document's list; `doc` must outlive the dialog and keep its list unchanged.
    // ShowModal() returns IDC_PREVIEW_SPLIT_BUTTON when the user asked for the split.
    CChapterPreviewDlg(wxWindow* parent, const CVellocDoc& doc);
    ~CChapterPreviewDlg() override;

    // The heading lines the user ticked, ascending: the split's notHeadingLines.
    std::vector<std::int64_t> GetNotHeadingLines() const;

    velloc::app::PreviewRows& GetRows() { return m_rows; }
    velloc::app::ChapterListCtrl* GetList() const { return m_list; }

    // True when the split must keep the text before the first heading: the list was made so,
    // or its first heading is ticked (its text would otherwise be written nowhere).
    bool KeepsFrontForSplit() const;

    // Ticks or unticks the row shown at `shown`; ToggleRow as a click on its box or Space does.
    void TickRow(long shown, bool ticked);
    void ToggleRow(long shown);
    void ShowSuspectsOnly(bool only);

private:
    void UpdateSummary();
    void OnSuspectsOnly(wxCommandEvent& event);
    void OnSplit(wxCommandEvent& event);
    void OnListClick(wxMouseEvent& event);
    void OnListKey(wxKeyEvent& event);
    void OnItemSelected(wxListEvent& event);

    velloc::app::PreviewRows m_rows;
    wxString m_listSummary;    // the list's own text; empty: the dialog counts for itself
    bool m_keepsFront = false; // the list was made with 保留正文前的内容
    velloc::app::ChapterListCtrl* m_list = nullptr;
    wxCheckBox* m_suspectsOnly = nullptr;
    wxStaticText* m_summary = nullptr;
    wxStaticText* m_detail = nullptr;

    wxDECLARE_NO_COPY_CLASS(CChapterPreviewDlg);
};
