// The split form: the one view of the main frame, where the user gives a run's three settings and
// starts it. The settings and the last outcome live in the document; the run on its own thread.
#pragma once

#include "app/app_settings.h"
#include "app/velloc_doc.h"
#include "engine/run/chapter_listing.h"
#include "engine/run/split_run.h"
#include "engine/run/split_settings.h"

#include <wx/docview.h>
#include <wx/gdicmn.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#if defined(__WXMSW__)
// <windows.h> makes GetForm a macro (the print spooler's GetFormW). wx brings it into some files
// only after this class; with it always first, every file sees the member under one name.
#include <wx/msw/wrapwin.h>
#endif

#include <exception>
#include <functional>
#include <memory>

class wxButton;
class wxCloseEvent;
class wxTimerEvent;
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
class SplitJob;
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

    // The "准备好了" button: transfers the fields and starts a split on its own thread; a refused
    // limit starts nothing. The run is given the full path (a relative one is taken against the
    // working folder, a path of only spaces counts as empty), so that its messages name it. Every
    // box of the run is owned by the form; a file error reaches the application's one funnel
    // when the run has ended. Does nothing while a run goes on.
    void RunSplit();

    // The ribbon's 预览章节: transfers the fields like RunSplit and lists the chapters a split
    // would write, on the run's thread with the same progress and cancel, writing nothing. When
    // the novel has been read to its end the list goes into the document and the preview opens.
    // A split whose chapters hold suspects offers the same in its completion box, for the novel,
    // settings and options it was run with.
    void PreviewChapters();

    // Shows the document's last list. Its split button runs a split with the list's settings and
    // options and the lines ticked in it as ordinary text.
    void OpenPreview();

    // Asks the run to stop at its next block.
    void CancelRun();
    bool IsRunning() const { return m_job != nullptr; }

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
    velloc::app::RunProgressBar* GetProgressBar() const { return m_progress.get(); }

    // How long a run goes on before its progress is shown.
    static constexpr long kProgressDelayMs = 500;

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
    void OnFrameClose(wxCloseEvent& event);
    void OnOptionsCommand(wxCommandEvent& event);
    void OnProgressTimer(wxTimerEvent& event);
    void OnPreviewCommand(wxCommandEvent& event);
    void OnOptionsChanged();

    // Settings and options of a run as the fields and the document give them; false when the
    // limit is refused.
    bool TakeRunSettings(velloc::SplitSettings& settings);
    void StartSplit(const velloc::SplitSettings& settings, const velloc::SplitOptions& options);
    void StartListing(const velloc::SplitSettings& settings, const velloc::SplitOptions& options);
    // 准备好了 and 预览章节 start nothing while a run goes on.
    void SetRunControlsEnabled(bool enabled);
    // What every run's end does first: the job goes, the progress too, the button comes back.
    void EndJob();
    void OnListingFinished(const velloc::ChapterListing& listing, const std::u16string& summary,
                           std::exception_ptr error);
    // After a run that found no heading in a novel read as GBK that looks like another
    // encoding: offers to split it again as that one, in one box with the run's report, and
    // returns true; false (nothing shown) for any other outcome.
    bool OfferOtherEncoding(const velloc::SplitOutcome& outcome);
    // When no heading was found, 自动识别章节标题 is off and lines of a heading form are there:
    // asks, in the report's box, to turn it on and run again. False when it did not ask.
    bool OfferAutoHeadings(const velloc::SplitOutcome& outcome);

    void ShowRunMessage(velloc::MessageKind kind, const std::u16string& text,
                        const std::u16string& caption);
    void OnRunFinished(const velloc::SplitOutcome& outcome, std::exception_ptr error);
    // A split's completion box, shown once its outcome is known: with suspects it offers the
    // preview.
    void ShowCompletion(const velloc::SplitOutcome& outcome);

    std::unique_ptr<velloc::app::SplitJob> m_job; // the run that goes on, if any
    std::unique_ptr<velloc::app::RunProgressBar> m_progress;
    wxTimer m_progressTimer;
    wxStopWatch m_runTime;
    bool m_closeWhenStopped = false;     // the user chose to stop the run and close the window
    bool m_runReported = false;          // the run's message has been shown: its end is near
    std::u16string m_completion;         // a split's completion text, shown when it has ended
    velloc::SplitSettings m_runSettings; // of the run that goes on or went last
    velloc::SplitOptions m_runOptions;
    bool m_askingToClose = false;             // the close question is open
    std::function<void()> m_endAfterQuestion; // a run's end that came while it was open
    bool m_listing = false;                   // the run that goes on or went last lists chapters
    velloc::app::NovelStamp m_listingStamp;   // of the novel a list is being made of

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
