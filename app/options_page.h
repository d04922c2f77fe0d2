// The ribbon's option pages: how the novel is read and which lines are headings (选项), and what
// is written (输出). The controls show the document's options and report every change at once;
// the view keeps the document and the settings store in step with them.
#pragma once

#include "engine/run/split_settings.h"

#include <functional>

class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxRibbonBar;
class wxRibbonPage;
class wxSpinCtrl;
class wxTextCtrl;
class wxWindow;

namespace velloc::app
{

class OptionPages
{
public:
    // Adds the two pages to `bar` (after its existing pages); the controls belong to the bar.
    explicit OptionPages(wxRibbonBar* bar);
    OptionPages(const OptionPages&) = delete;
    OptionPages& operator=(const OptionPages&) = delete;

    // Puts `options` into the controls; reports no change.
    void ShowOptions(const velloc::SplitOptions& options);

    // `base` with every option the pages show replaced by what the controls say; the options the
    // pages do not show (the lines the preview made ordinary text) are kept from `base`.
    velloc::SplitOptions ReadOptions(const velloc::SplitOptions& base) const;

    // Called after the user has changed any control.
    void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    wxRibbonPage* GetOptionsPage() const { return m_optionsPage; }
    wxRibbonPage* GetOutputPage() const { return m_outputPage; }
    // A control of either page by its identifier, or null.
    wxWindow* FindControl(int id) const;

private:
    void CreateOptionsPage(wxRibbonBar* bar);
    void CreateOutputPage(wxRibbonBar* bar);
    void UpdateEnabled();
    void OnChanged(wxCommandEvent& event);
    void OnBrowseRules(wxCommandEvent& event);

    wxRibbonPage* m_optionsPage = nullptr;
    wxRibbonPage* m_outputPage = nullptr;
    wxChoice* m_sourceEncoding = nullptr;
    wxChoice* m_targetEncoding = nullptr;
    wxCheckBox* m_sections = nullptr;
    wxCheckBox* m_strict = nullptr;
    wxCheckBox* m_autoHeadings = nullptr;
    wxTextCtrl* m_expression = nullptr;
    wxTextCtrl* m_rulesFile = nullptr;
    wxTextCtrl* m_ruleName = nullptr;
    wxCheckBox* m_keepFront = nullptr;
    wxChoice* m_pad = nullptr;
    wxSpinCtrl* m_padWidth = nullptr;
    wxTextCtrl* m_volumeKeywords = nullptr;
    wxCheckBox* m_numberPerVolume = nullptr;
    wxCheckBox* m_clean = nullptr;
    wxChoice* m_epub = nullptr;
    wxTextCtrl* m_bookTitle = nullptr;
    wxTextCtrl* m_bookAuthor = nullptr;
    std::function<void()> m_onChange;
};

// The position of an encoding in its choice, and back; an encoding the choice does not offer
// shows as the default.
int SourceEncodingIndex(velloc::SourceEncoding encoding);
velloc::SourceEncoding SourceEncodingAt(int index);
int TargetEncodingIndex(velloc::TargetEncoding encoding);
velloc::TargetEncoding TargetEncodingAt(int index);

} // namespace velloc::app
