// A run of the window from its start to its last box: a split, or the list of chapters a preview
// shows. It owns the job on its thread, the progress in the status bar, the completion text, the
// offers to run again, and the part of closing the window that concerns a run going on.
#pragma once

#include "app/velloc_doc.h"
#include "engine/run/chapter_listing.h"
#include "engine/run/run_host.h"
#include "engine/run/split_run.h"
#include "engine/run/split_settings.h"

#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

class CMainFrame;
class wxCloseEvent;
class wxTimerEvent;
class wxWindow;

namespace velloc::app
{

class RunProgressBar;
class SplitJob;

class RunController
{
public:
    // `frame` gets the progress in its status bar and asks this controller before it closes;
    // `form` owns the run's boxes; `document` gives the document the results go to (null: none);
    // `enableRunControls` turns the window's own ways of starting a run off while one goes on
    // and back on after it. The frame and the form must outlive the controller.
    RunController(CMainFrame* frame, wxWindow* form, std::function<CVellocDoc*()> document,
                  std::function<void(bool)> enableRunControls);
    // A run still going on belongs to a window that goes: it is stopped without more boxes.
    ~RunController();
    RunController(const RunController&) = delete;
    RunController& operator=(const RunController&) = delete;

    // What a run does. A split writes the chapter files and ends in its completion box (with
    // suspects it offers the preview, for the novel, settings and options it was run with). A
    // listing reads the novel and writes nothing; read to its end, its list goes into the
    // document and the preview opens. Both show refusals and failures in boxes owned by the
    // form, and a run that found no heading offers to run again in another encoding or with
    // 自动识别章节标题. A file error reaches the application's funnel once the run has ended.
    enum class Kind
    {
        Split,
        Listing,
    };
    // Starts a run on its own thread; does nothing while one goes on.
    void Start(Kind kind, const velloc::SplitSettings& settings,
               const velloc::SplitOptions& options);

    // Shows the document's last list. Its split button runs a split with the list's settings
    // and options and the lines ticked in it as ordinary text; a novel changed since the list
    // was made is refused.
    void OpenPreview();

    // Asks the run to stop at its next block.
    void Cancel();
    bool IsRunning() const { return m_job != nullptr; }

    RunProgressBar* GetProgressBar() const { return m_progress.get(); }

    // How long a run goes on before its progress is shown.
    static constexpr long kProgressDelayMs = 500;

private:
    bool Listing() const { return m_kind == Kind::Listing; }
    CVellocDoc* Document() const { return m_document(); }

    void OnProgressTimer(wxTimerEvent& event);
    void OnFrameClose(wxCloseEvent& event);

    void ShowRunMessage(velloc::MessageKind kind, const std::u16string& text,
                        const std::u16string& caption);
    // What every run's end does first: the job goes, the progress too, the controls come back.
    void EndJob();
    // `listing`: the rows of a listing, null for a split.
    void OnFinished(const velloc::SplitOutcome& outcome, std::exception_ptr error,
                    const std::shared_ptr<velloc::ChapterListing>& listing);
    // After a run's end, when the close question (if any) has been answered.
    void Report(const velloc::SplitOutcome& outcome);
    // After a run that found no heading in a novel read as GBK that looks like another
    // encoding: offers to run it again as that one, in one box with the run's report, and
    // returns true; false (nothing shown) for any other outcome.
    bool OfferOtherEncoding(const velloc::SplitOutcome& outcome);
    // When no heading was found, 自动识别章节标题 is off and lines of a heading form are there:
    // asks, in the report's box, to turn it on and run again. False when it did not ask.
    bool OfferAutoHeadings(const velloc::SplitOutcome& outcome);
    // The run's completion text, trimmed, taken for the box that asks; empty when none.
    wxString TakeReport();
    // The completion box of the run: with suspects (a split's) it offers the preview.
    void ShowCompletion(const velloc::SplitOutcome& outcome);

    CMainFrame* m_frame;
    wxWindow* m_form;
    std::function<CVellocDoc*()> m_document;
    std::function<void(bool)> m_enableRunControls;

    std::unique_ptr<SplitJob> m_job; // the run that goes on, if any
    std::unique_ptr<RunProgressBar> m_progress;
    wxTimer m_progressTimer;
    wxStopWatch m_runTime;
    Kind m_kind = Kind::Split;           // of the run that goes on or went last
    velloc::SplitSettings m_runSettings; // of the run that goes on or went last
    velloc::SplitOptions m_runOptions;
    velloc::app::NovelStamp m_listingStamp;   // of the novel a list is being made of
    bool m_closeWhenStopped = false;          // the user chose to stop the run and close the window
    bool m_runReported = false;               // a split's last message has come: its end is near
    std::u16string m_completion;              // the run's completion text, shown when it has ended
    bool m_askingToClose = false;             // the close question is open
    std::function<void()> m_endAfterQuestion; // a run's end that came while it was open
};

} // namespace velloc::app
