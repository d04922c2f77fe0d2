// A run of the window from its start to its last box.
#include "app/run_controller.h"

#include "app/chapter_preview_dlg.h"
#include "app/engine_calls.h"
#include "app/form_run_host.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/options_page.h"
#include "app/options_store.h"
#include "app/resource.h"
#include "app/run_progress.h"
#include "app/split_job.h"
#include "app/string_bridge.h"
#include "app/ui_texts.h"
#include "app/velloc_app.h"
#include "engine/run/messages.h"

#include <wx/app.h>
#include <wx/config.h>

namespace velloc::app
{

RunController::RunController(CMainFrame* frame, wxWindow* form,
                             std::function<CVellocDoc*()> document,
                             std::function<void(bool)> enableRunControls)
    : m_frame(frame), m_form(form), m_document(std::move(document)),
      m_enableRunControls(std::move(enableRunControls))
{
    m_progress = std::make_unique<RunProgressBar>(frame, [this] { Cancel(); });
    m_progressTimer.Bind(wxEVT_TIMER, &RunController::OnProgressTimer, this);
    frame->Bind(wxEVT_CLOSE_WINDOW, &RunController::OnFrameClose, this);
}

RunController::~RunController()
{
    if (m_job)
    {
        m_job->Abandon();
        m_job.reset();
    }
    m_progressTimer.Stop();
    m_frame->Unbind(wxEVT_CLOSE_WINDOW, &RunController::OnFrameClose, this);
}

void RunController::Start(Kind kind, const velloc::SplitSettings& settings,
                          const velloc::SplitOptions& options)
{
    if (m_job)
    {
        return;
    }
    m_kind = kind;
    m_runSettings = settings;
    m_runOptions = options;
    m_closeWhenStopped = false;
    m_runReported = false;
    m_completion.clear();
    m_enableRunControls(false);

    // A listing's rows are filled on the run's thread and read on this one after the job's end
    // has come through the application's queue. The corrections of a split the list is made for
    // are shown as ticked rows: the list itself holds every line the rules take for a heading.
    std::shared_ptr<velloc::ChapterListing> listing;
    SplitJob::WorkFunction work;
    if (Listing())
    {
        m_listingStamp = StampOf(settings.sourcePath);
        listing = std::make_shared<velloc::ChapterListing>();
        velloc::SplitOptions listOptions = options;
        listOptions.notHeadingLines.clear();
        work = [settings, listOptions, listing](velloc::RunHost& host)
        {
            *listing = CallListChapters(settings, listOptions, host);
            // What the offers after a list read as a split's outcome has it.
            velloc::SplitOutcome outcome;
            outcome.status = listing->status;
            outcome.looksLike = listing->looksLike;
            outcome.suggestedForm = listing->suggestedForm;
            outcome.suggestedLines = listing->suggestedLines;
            return outcome;
        };
    }
    else
    {
        work = [settings, options](velloc::RunHost& host)
        {
            return CallRunSplit(settings, options, host);
        };
    }
    m_job = std::make_unique<SplitJob>(
        std::move(work),
        [this](velloc::MessageKind messageKind, const std::u16string& text,
               const std::u16string& caption)
        {
            // The completion comes last; its box waits for the outcome, which says whether it
            // offers the preview or another run. A list's ("3,012 个章节，其中 4 个可疑") heads
            // the preview instead of a box of its own.
            if (messageKind == velloc::MessageKind::Completion)
            {
                if (!Listing())
                {
                    m_progressTimer.Stop();
                    m_progress->Show(false);
                    m_runReported = true;
                }
                m_completion = text;
                return;
            }
            ShowRunMessage(messageKind, text, caption);
        },
        [this, listing](const velloc::SplitOutcome& outcome, std::exception_ptr error)
        { OnFinished(outcome, error, listing); });
    m_runTime.Start();
    m_progressTimer.Start(100);
}

void RunController::OpenPreview()
{
    CVellocDoc* doc = Document();
    if (m_job || doc == nullptr)
    {
        return;
    }
    CChapterPreviewDlg preview(m_frame, *doc);
    if (preview.ShowModal() != IDC_PREVIEW_SPLIT_BUTTON)
    {
        return;
    }
    // The ticks are line numbers: in a novel changed since, they would name other lines.
    if (StampOf(doc->GetListingSettings().sourcePath) != doc->GetListingStamp())
    {
        ShowMessageBox(m_frame, texts::kPreviewChanged, wxString(), wxICON_EXCLAMATION);
        return;
    }
    velloc::SplitOptions options = doc->GetListingOptions();
    options.notHeadingLines = preview.GetNotHeadingLines();
    options.keepFront = preview.KeepsFrontForSplit();
    Start(Kind::Split, doc->GetListingSettings(), options);
}

void RunController::Cancel()
{
    if (m_job)
    {
        m_job->Cancel();
        m_progress->ShowCancelling();
    }
}

void RunController::ShowRunMessage(velloc::MessageKind messageKind, const std::u16string& text,
                                   const std::u16string& caption)
{
    // A run's message ends it (refusals and failures at the start, the report at the end): its
    // progress goes while the box is up.
    m_progressTimer.Stop();
    m_progress->Show(false);
    // The user who stopped the run to close the window is not kept by its closing report.
    if (m_closeWhenStopped && messageKind == velloc::MessageKind::Completion)
    {
        return;
    }
    FormRunHost host(m_form);
    host.ShowMessage(messageKind, text, caption);
    m_runReported = true;
}

void RunController::EndJob()
{
    m_job.reset();
    m_progressTimer.Stop();
    m_progress->Show(false);
    m_enableRunControls(true);
}

void RunController::OnFinished(const velloc::SplitOutcome& outcome, std::exception_ptr error,
                               const std::shared_ptr<velloc::ChapterListing>& listing)
{
    EndJob();
    CVellocDoc* doc = Document();
    if (doc != nullptr && !error && !Listing())
    {
        doc->SetLastOutcome(outcome);
    }
    if (error)
    {
        if (auto* app = dynamic_cast<CVellocApp*>(wxTheApp))
        {
            app->ReportRunError(error);
        }
    }
    if (m_closeWhenStopped)
    {
        m_closeWhenStopped = false;
        m_frame->Close();
        return;
    }
    // A refused or failed run has said why in its box, and a cancelled list has nothing to
    // show.
    if (error || (Listing() && outcome.status == velloc::SplitStatus::Cancelled))
    {
        m_completion.clear();
        return;
    }
    if (Listing() && outcome.status == velloc::SplitStatus::Completed)
    {
        if (doc == nullptr)
        {
            return;
        }
        doc->SetListing(std::move(*listing), m_runSettings, m_runOptions, std::move(m_completion));
        m_completion.clear();
        doc->SetListingStamp(m_listingStamp);
    }
    if (m_askingToClose)
    {
        m_endAfterQuestion = [this, outcome]
        {
            Report(outcome);
        }; // the close question is open
        return;
    }
    Report(outcome);
}

void RunController::Report(const velloc::SplitOutcome& outcome)
{
    if (Listing() && outcome.status == velloc::SplitStatus::Completed)
    {
        OpenPreview();
        return;
    }
    // A finding and its question are one box; another encoding is offered first.
    if (!OfferOtherEncoding(outcome) && !OfferAutoHeadings(outcome))
    {
        ShowCompletion(outcome);
    }
}

void RunController::ShowCompletion(const velloc::SplitOutcome& outcome)
{
    const std::u16string text = std::move(m_completion);
    m_completion.clear();
    if (text.empty())
    {
        return;
    }
    if (outcome.suspects == 0)
    {
        FormRunHost(m_form).ShowMessage(velloc::MessageKind::Completion, text, {});
        return;
    }
    if (ShowMessageBoxWithAction(m_form, ToWx(text), wxString(), wxICON_NONE,
                                 texts::kPreviewCommand))
    {
        // The novel as it was split: the fields may have changed while the run went on.
        Start(Kind::Listing, m_runSettings, m_runOptions);
    }
}

wxString RunController::TakeReport()
{
    wxString report = ToWx(m_completion);
    m_completion.clear();
    report.Trim(true).Trim(false);
    return report;
}

bool RunController::OfferOtherEncoding(const velloc::SplitOutcome& outcome)
{
    if (outcome.status != velloc::SplitStatus::NoChapter ||
        m_runOptions.sourceEncoding != velloc::SourceEncoding::Gbk || !outcome.looksLike ||
        *outcome.looksLike == velloc::SourceEncoding::Gbk ||
        *outcome.looksLike == velloc::SourceEncoding::Auto)
    {
        return false;
    }
    const velloc::SourceEncoding other = *outcome.looksLike;
    const wxString name = SourceEncodingLabel(other);
    // The run's own report (no heading found, the file looks like the other encoding) leads
    // the question, which then only asks; without one the question says the finding itself.
    const wxString report = TakeReport();
    const wxString question =
        report.empty()
            ? wxString::Format(texts::kSplitAgainQuestion, name, name)
            : report + '\n' +
                  wxString::Format(Listing() ? texts::kReadAgainAsk : texts::kSplitAgainAsk, name);
    const wxString again =
        wxString::Format(Listing() ? texts::kReadAgainButton : texts::kSplitAgainButton, name);
    if (AskYesNo(m_frame, question, again, texts::kSplitAgainNo))
    {
        // For this novel only: the page keeps the encoding the user chose for the others. A
        // preview is read again, a split split again.
        velloc::SplitOptions options = m_runOptions;
        options.sourceEncoding = other;
        Start(m_kind, m_runSettings, options);
    }
    return true;
}

bool RunController::OfferAutoHeadings(const velloc::SplitOutcome& outcome)
{
    if (outcome.status != velloc::SplitStatus::NoChapter || m_runOptions.autoHeadings ||
        outcome.suggestedForm.empty() || outcome.suggestedLines < 1)
    {
        return false;
    }
    const wxString report = TakeReport();
    wxString question = wxString::Format(
        texts::kFormFound, ToWx(velloc::messages::GroupedDecimal(outcome.suggestedLines)),
        ToWx(outcome.suggestedForm));
    if (!report.empty())
    {
        question = report + '\n' + question;
    }
    question += Listing() ? texts::kAutoReadAsk : texts::kAutoSplitAsk;
    if (!AskYesNo(m_frame, question, Listing() ? texts::kAutoReadButton : texts::kAutoSplitButton,
                  texts::kSplitAgainNo))
    {
        return true;
    }
    // The option is turned on as the user would on the options page: it stays on for the next
    // novel, and the page shows it.
    if (CVellocDoc* doc = Document())
    {
        velloc::SplitOptions pageOptions = doc->GetOptions();
        pageOptions.autoHeadings = true;
        doc->SetOptions(pageOptions);
        WriteSplitOptions(*wxConfigBase::Get(), pageOptions);
        if (OptionPages* pages = m_frame->GetOptionPages())
        {
            pages->ShowOptions(pageOptions);
        }
    }
    // The run's own options otherwise (an encoding chosen for this novel only stays).
    velloc::SplitOptions options = m_runOptions;
    options.autoHeadings = true;
    Start(m_kind, m_runSettings, options);
    return true;
}

void RunController::OnProgressTimer(wxTimerEvent&)
{
    if (!m_job)
    {
        m_progressTimer.Stop();
        return;
    }
    if (!m_progress->IsShown())
    {
        if (m_runTime.Time() < kProgressDelayMs)
        {
            return;
        }
        m_progress->Show(true, Listing());
        if (m_job->CancelRequested())
        {
            m_progress->ShowCancelling();
        }
    }
    const SplitJob::Progress progress = m_job->GetProgress();
    m_progress->Update(progress.done, progress.total);
}

void RunController::OnFrameClose(wxCloseEvent& event)
{
    if (!m_job)
    {
        event.Skip();
        return;
    }
    if (!event.CanVeto() || m_runReported)
    {
        // The window goes whatever is answered, or the run has said its last word and only
        // its thread's end is still to come: it stops without more boxes.
        m_job->Abandon();
        m_job.reset();
        event.Skip();
        return;
    }
    event.Veto();
    if (m_closeWhenStopped)
    {
        return; // stopping already; the window closes when the run has ended
    }
    // The run may end while the question is open: its end waits for the answer, and a yes
    // then closes the window at once.
    m_askingToClose = true;
    const bool stop = Listing() ? AskYesNo(m_frame, texts::kStopReadQuestion,
                                           texts::kStopRunAndClose, texts::kKeepReading)
                                : AskYesNo(m_frame, texts::kStopRunQuestion,
                                           texts::kStopRunAndClose, texts::kKeepRunning);
    m_askingToClose = false;
    std::function<void()> ended = std::move(m_endAfterQuestion);
    m_endAfterQuestion = {};
    if (!stop)
    {
        if (ended)
        {
            ended();
        }
        return;
    }
    if (m_job)
    {
        m_closeWhenStopped = true;
        Cancel();
        return;
    }
    // Ended while asked: nothing is left to stop.
    CMainFrame* frame = m_frame;
    frame->CallAfter([frame] { frame->Close(); });
}

} // namespace velloc::app
