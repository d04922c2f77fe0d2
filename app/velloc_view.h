// The split form: the one view of the main frame, where the user gives a run's three settings and
// starts it. The settings and the last outcome live in the document; a run in its RunController.
#pragma once

#include "app/app_settings.h"
#include "app/run_controller.h"
#include "app/velloc_doc.h"
#include "engine/run/split_settings.h"

#include <wx/docview.h>
#include <wx/gdicmn.h>
#if defined(__WXMSW__)
// <windows.h> makes GetForm a macro (the print spooler's GetFormW). wx brings it into some files
// only after this class; with it always first, every file sees the member under one name.
#include <wx/msw/wrapwin.h>
#endif

#include <memory>

class wxButton;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxKeyEvent;
class wxPaintEvent;
class wxPanel;
class wxScrolledWindow;
class wxSizeEvent;
class wxSysColourChangedEvent;
class wxTextCtrl;
class CMainFrame;
class CVellocDoc;

namespace velloc::app
{
class RunProgressBar;
} // namespace velloc::app

class CVellocView : public wxView
{
public:
    CVellocView();
    ~CVellocView() override;

    // Builds the form from template IDD_SPLIT_FORM inside the main frame's client area.
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC*) override {} // the form paints itself
    void OnChangeFilename() override;

    // Run when the document is set up, at start and again for every new or opened document:
    // writes the document's settings into the fields, fits the frame around the whole form
    // (within the work area), then puts the default keyword and limit into their fields. The
    // document keeps its values: the path field shows the last run's path.
    void OnInitialUpdate();

    // From the fields into the document's settings (true) or back (false). From the fields it
    // fails when the limit's text does not begin with an integer: the prompt is shown by the main
    // window, the limit field gets the focus with its whole text selected, headingLimit keeps its
    // value (the two strings have already been taken) and the result is false.
    bool UpdateData(bool fromControls);

    // The "准备好了" button: transfers the fields and starts a split (RunController); a refused
    // limit starts nothing. The run is given the full path (a relative one is taken against the
    // working folder, a path of only spaces counts as empty), so that its messages name it. Does
    // nothing while a run goes on.
    void RunSplit();

    // The ribbon's 预览章节: transfers the fields like RunSplit and lists the chapters a split
    // would write, on the run's thread with the same progress and cancel, writing nothing; the
    // preview then opens.
    void PreviewChapters();

    // Shows the document's last list (RunController::OpenPreview).
    void OpenPreview();

    // Asks the run to stop at its next block.
    void CancelRun();
    bool IsRunning() const;

    // The microblog button: starts the configured browser program with the address as its only
    // argument, or the default browser. A failure is reported in a box.
    void OnMicroblogButton();

    // Files dropped on the window: the first becomes the path, the status bar says how many
    // others were ignored.
    void TakeDroppedFiles(const wxArrayString& files);

    CVellocDoc* GetVellocDoc() const;
    const velloc::SplitSettings& GetSettings() const;
    wxPanel* GetForm() const { return m_form; }
    wxSize GetFormSize() const { return m_formSize; }
    velloc::app::RunProgressBar* GetProgressBar() const;

private:
    void CreateForm(wxScrolledWindow* host);
    void AddBrowseButton();
    void WrapLabels();
    void ApplySystemColours();
    void DestroyForm();
    CMainFrame* GetMainFrame() const;

    void OnPaint(wxPaintEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnHostSize(wxSizeEvent& event);
    void OnReadyClicked(wxCommandEvent& event);
    void OnMicroblogClicked(wxCommandEvent& event);
    void OnBrowseClicked(wxCommandEvent& event);
    void OnCompanionLink(wxHyperlinkEvent& event);
    void OnLinkKeyDown(wxKeyEvent& event);
    void OnLimitChar(wxKeyEvent& event);
    void OnOptionsCommand(wxCommandEvent& event);
    void OnPreviewCommand(wxCommandEvent& event);
    void OnOptionsChanged();

    // Settings of a run as the fields and the document give them; false when the limit is
    // refused.
    bool TakeRunSettings(velloc::SplitSettings& settings);
    // A split or a listing of the fields' novel with the document's options.
    void StartRun(velloc::app::RunController::Kind kind);
    // 准备好了 and 预览章节 start nothing while a run goes on.
    void SetRunControlsEnabled(bool enabled);

    std::unique_ptr<velloc::app::RunController> m_run; // the window's runs
    velloc::app::WebSettings m_web;
    wxScrolledWindow* m_host = nullptr;
    wxPanel* m_form = nullptr; // owned by this view, destroyed with it
    wxSize m_formSize;         // the template's size in pixels
    wxTextCtrl* m_keywordEdit = nullptr;
    wxTextCtrl* m_pathEdit = nullptr;
    wxTextCtrl* m_limitEdit = nullptr;
    wxButton* m_browseButton = nullptr;
    wxButton* m_readyButton = nullptr;
    wxHyperlinkCtrl* m_companionLink = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CVellocView);
    wxDECLARE_NO_COPY_CLASS(CVellocView);
};
