// The main window: a ribbon bar with the application button, the quick access strip below it,
// and the split form filling the rest.
#pragma once

#include <wx/docview.h>

#include <memory>
#include <vector>

class wxBitmapButton;
class wxKeyEvent;
class wxSizeEvent;
class wxRibbonBar;
class wxRibbonButtonBar;
class wxScrolledWindow;
class wxToolBar;
class wxRibbonButtonBarEvent;

namespace velloc::app
{
class OptionPages;
}

class CMainFrame : public wxDocParentFrame
{
public:
    CMainFrame(wxDocManager* manager, const wxPoint& pos, const wxSize& size);
    ~CMainFrame() override;

    // The client area below the bars, where the view puts its form.
    wxScrolledWindow* GetFormHost() const { return m_formHost; }

    // Sets the caption to "<document title> - Ondrel".
    void UpdateCaption(const wxString& documentTitle);

    // Makes the frame smaller where its form area is larger than `formSize`; never larger.
    void ShrinkToFit(const wxSize& formSize);

    // Gives the frame the minimum size that shows the whole form of `formSize`, grows it to that
    // size, and keeps it inside the work area of its display (which wins over the minimum: on a
    // small screen the form scrolls).
    void FitFormInWorkArea(const wxSize& formSize);

    // 预览章节 on the ribbon and its key.
    void EnablePreviewCommand(bool enabled);
    bool IsPreviewCommandEnabled() const { return m_previewEnabled; }

    wxRibbonBar* GetRibbonBar() const { return m_ribbon; }
    wxToolBar* GetQuickAccessBar() const { return m_quickAccess; }
    wxBitmapButton* GetAppButton() const { return m_appButton; }
    // The ribbon's option pages; the view binds them to its document.
    velloc::app::OptionPages* GetOptionPages() const { return m_optionPages.get(); }

private:
    // A restored placement that lies off every display is dropped for `firstSize`, centred.
    void DropUnusablePlacement(const wxSize& firstSize);
    void CreateRibbon();
    void CreateQuickAccessBar();
    void InstallAccelerators();

    void OnAppButton(wxCommandEvent& event);
    void OnAppExit(wxCommandEvent& event);
    void OnEditCommand(wxCommandEvent& event);
    void OnRibbonButton(wxRibbonButtonBarEvent& event);
    // F6 and Shift+F6: the focus goes to the next or the previous pane.
    void OnPaneCommand(wxCommandEvent& event);
    void FocusPane(wxWindow* pane);
    // The controls of `pane` that take the focus from the keyboard, in Tab's order.
    static std::vector<wxWindow*> KeyboardControls(wxWindow* pane);
    void OnCharHook(wxKeyEvent& event);
    // Alt and a letter: the control of the form's or an option page's label, or the tick, that
    // has the letter (after "&") gets the focus (and the tick is ticked or unticked), its page
    // shown; the same on every platform, whatever the toolkit does with the letters. False for
    // no such letter.
    bool ActivateMnemonic(int key);
    void OnFrameSize(wxSizeEvent& event);

    wxRibbonBar* m_ribbon = nullptr;
    wxRibbonButtonBar* m_commands = nullptr;
    bool m_previewEnabled = true;
    wxBitmapButton* m_appButton = nullptr;
    wxToolBar* m_quickAccess = nullptr;
    wxScrolledWindow* m_formHost = nullptr;
    std::unique_ptr<velloc::app::OptionPages> m_optionPages;

    wxDECLARE_NO_COPY_CLASS(CMainFrame);
};
