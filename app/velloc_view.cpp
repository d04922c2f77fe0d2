// The split form: the one view of the main frame, where the user gives a run's three settings and
// starts it.
#include "app/velloc_view.h"

#include "app/run_progress.h"
#include "app/split_job.h"
#include "app/velloc_app.h"
#include "app/velloc_doc.h"

#include "app/app_icons.h"
#include "app/browse_rules.h"
#include "app/chapter_preview_dlg.h"
#include "app/engine_calls.h"
#include "app/file_dialog.h"
#include "app/form_look.h"
#include "app/form_run_host.h"
#include "app/label_wrap.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/options_dlg.h"
#include "app/options_page.h"
#include "app/options_store.h"
#include "app/preview_rows.h"
#include "app/resource.h"
#include "app/string_bridge.h"
#include "app/ui_texts.h"
#include "app/web_page.h"
#include "engine/heading/heading_limit.h"
#include "engine/io/platform_file.h"
#include "engine/run/messages.h"
#include "engine/run/split_run.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace
{

using namespace velloc::app;

// The template's size in dialog units.
const wxSize kFormDialogUnits(325, 215);

// Files dropped anywhere on the window go to the form.
class NovelDropTarget final : public wxFileDropTarget
{
public:
    explicit NovelDropTarget(CVellocView* view) : m_view(view) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        if (files.empty())
        {
            return false;
        }
        m_view->TakeDroppedFiles(files);
        return true;
    }

private:
    CVellocView* m_view;
};

// The path a run is given: blank text (only spaces or tabs) is no path at all, and a relative
// path becomes the full path against the working folder, so that every message names it.
std::u16string RunPath(const wxString& typed)
{
    wxString trimmed = typed;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty())
    {
        return {};
    }
    const std::u16string path = ToU16(typed);
    if (wxIsAbsolutePath(typed))
    {
        return path;
    }
    return velloc::platform::FullPath(path);
}

template <typename Control> Control* FindControl(wxWindow* form, const char* name)
{
    Control* control = dynamic_cast<Control*>(form->FindWindow(XRCID(name)));
    wxCHECK_MSG(control != nullptr, nullptr, wxString("template lacks ") + name);
    return control;
}

void SetTextIfDifferent(wxTextCtrl* field, const wxString& text)
{
    if (field->GetValue() != text)
    {
        field->ChangeValue(text);
    }
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CVellocView, wxView);

CVellocView::CVellocView() = default;

CVellocView::~CVellocView()
{
    DestroyForm();
}

CVellocDoc* CVellocView::GetVellocDoc() const
{
    return dynamic_cast<CVellocDoc*>(GetDocument());
}

const velloc::SplitSettings& CVellocView::GetSettings() const
{
    static const velloc::SplitSettings none;
    const CVellocDoc* doc = GetVellocDoc();
    return doc != nullptr ? doc->GetSettings() : none;
}

bool CVellocView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
    {
        return false;
    }
    CMainFrame* frame = dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow());
    wxCHECK_MSG(frame != nullptr, false, "the main frame must exist before its view");
    SetFrame(frame);
    m_web = ReadWebSettings(*wxConfigBase::Get());
    CreateForm(frame->GetFormHost());
    if (m_form == nullptr)
    {
        return false;
    }
    m_progress = std::make_unique<RunProgressBar>(frame, [this] { CancelRun(); });
    m_progressTimer.Bind(wxEVT_TIMER, &CVellocView::OnProgressTimer, this);
    frame->Bind(wxEVT_CLOSE_WINDOW, &CVellocView::OnFrameClose, this);
    frame->Bind(wxEVT_MENU, &CVellocView::OnOptionsCommand, this, ID_APP_OPTIONS);
    frame->Bind(wxEVT_MENU, &CVellocView::OnPreviewCommand, this, ID_PREVIEW_CHAPTERS);
    if (CVellocDoc* vellocDoc = GetVellocDoc())
    {
        vellocDoc->SetOptions(ReadSplitOptions(*wxConfigBase::Get()));
        if (OptionPages* pages = frame->GetOptionPages())
        {
            pages->ShowOptions(vellocDoc->GetOptions());
            pages->SetOnChange([this] { OnOptionsChanged(); });
        }
    }
    // Everywhere on the window, the fields included: their own text drop would insert the
    // file's address.
    frame->SetDropTarget(new NovelDropTarget(this));
    m_form->SetDropTarget(new NovelDropTarget(this));
    for (wxWindow* child : m_form->GetChildren())
    {
        child->SetDropTarget(new NovelDropTarget(this));
    }
    Activate(true);
    return true;
}

bool CVellocView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
    {
        return false;
    }
    Activate(false);
    if (deleteWindow)
    {
        DestroyForm();
    }
    return true;
}

void CVellocView::OnChangeFilename()
{
    if (CMainFrame* frame = GetMainFrame(); frame != nullptr && GetDocument() != nullptr)
    {
        frame->UpdateCaption(GetDocument()->GetUserReadableName());
    }
}

CMainFrame* CVellocView::GetMainFrame() const
{
    return dynamic_cast<CMainFrame*>(GetFrame());
}

void CVellocView::CreateForm(wxScrolledWindow* host)
{
    m_host = host;
    m_form = wxXmlResource::Get()->LoadPanel(host, "IDD_SPLIT_FORM");
    wxCHECK_RET(m_form != nullptr, "the form's template is missing");
    m_formSize = m_form->ConvertDialogToPixels(kFormDialogUnits);
    m_form->SetSize(m_formSize);
    m_form->SetBackgroundStyle(wxBG_STYLE_PAINT);

    m_keywordEdit = FindControl<wxTextCtrl>(m_form, "IDC_KEYWORD_EDIT");
    m_pathEdit = FindControl<wxTextCtrl>(m_form, "IDC_SOURCE_PATH_EDIT");
    m_limitEdit = FindControl<wxTextCtrl>(m_form, "IDC_HEADING_LIMIT_EDIT");
    m_companionLink = FindControl<wxHyperlinkCtrl>(m_form, "IDC_COMPANION_LINK");
    auto* microblog = FindControl<wxButton>(m_form, "IDC_MICROBLOG_BUTTON");
    m_readyButton = FindControl<wxButton>(m_form, "IDC_READY_BUTTON");

    microblog->SetBitmap(MicroblogBitmap(32), wxLEFT);
    m_companionLink->SetURL(m_web.companionUrl);
    AddBrowseButton();
    WrapLabels();
    ApplySystemColours();
    ShowFormLookBehindLabels(*m_form);

    m_form->Bind(wxEVT_PAINT, &CVellocView::OnPaint, this);
    m_form->Bind(wxEVT_SYS_COLOUR_CHANGED, &CVellocView::OnSysColourChanged, this);
    microblog->Bind(wxEVT_BUTTON, &CVellocView::OnMicroblogClicked, this);
    m_readyButton->Bind(wxEVT_BUTTON, &CVellocView::OnReadyClicked, this);
    m_browseButton->Bind(wxEVT_BUTTON, &CVellocView::OnBrowseClicked, this);
    m_companionLink->Bind(wxEVT_HYPERLINK, &CVellocView::OnCompanionLink, this);
    m_companionLink->Bind(wxEVT_KEY_DOWN, &CVellocView::OnLinkKeyDown, this);
    m_limitEdit->Bind(wxEVT_CHAR, &CVellocView::OnLimitChar, this);

    // The form never shrinks below its template: a smaller client area scrolls.
    host->SetVirtualSize(m_formSize);
    host->SetScrollRate(8, 8);
    host->Bind(wxEVT_SIZE, &CVellocView::OnHostSize, this);
    wxSize area = host->GetClientSize();
    area.IncTo(m_formSize);
    m_form->SetSize(area);
}

void CVellocView::AddBrowseButton()
{
    // The field keeps its template rectangle; its right end becomes a square button.
    const wxRect field = m_pathEdit->GetRect();
    const int side = std::min(field.height, field.width / 4);
    m_pathEdit->SetSize(field.x, field.y, field.width - side, field.height);
    m_browseButton = new wxButton(m_form, IDC_SOURCE_BROWSE_BUTTON, texts::kBrowseButtonLabel,
                                  wxPoint(field.GetRight() + 1 - side, field.y),
                                  wxSize(side, field.height), wxBU_EXACTFIT);
    // Tab reaches the button right after its field, so that a keyboard user can browse.
    m_browseButton->MoveAfterInTabOrder(m_pathEdit);
}

void CVellocView::WrapLabels()
{
    // The labels that wrap in the template; the others keep their line breaks as written.
    for (const char* name : {"IDC_SOURCE_LABEL", "IDC_KEYWORD_LABEL", "IDC_LIMIT_LABEL"})
    {
        auto* label = FindControl<wxStaticText>(m_form, name);
        if (label == nullptr)
        {
            continue;
        }
        const auto measure = [label](const wxString& text)
        {
            return label->GetTextExtent(text).x;
        };
        label->SetLabel(WrapLabelText(label->GetLabel(), label->GetSize().x, measure));
    }
}

void CVellocView::ApplySystemColours()
{
    // Static texts have no background of their own and stand on the painted form, which is
    // light: they are dark in every theme (a dark theme's light text would vanish on it), and
    // under high contrast they take the window-text colour.
    const bool highContrast = SystemIsHighContrast();
    for (wxWindow* child : m_form->GetChildren())
    {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
        {
            text->SetForegroundColour(
                highContrast ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT) : kFormText);
        }
    }
    if (m_companionLink != nullptr)
    {
        m_companionLink->SetNormalColour(
            highContrast ? wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT) : kFormLink);
        m_companionLink->SetVisitedColour(
            highContrast ? wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT) : kFormVisitedLink);
    }
}

void CVellocView::DestroyForm()
{
    // A run still going on belongs to a window that goes: it is stopped without more boxes.
    if (m_job)
    {
        m_job->Abandon();
        m_job.reset();
    }
    m_progressTimer.Stop();
    if (CMainFrame* frame = GetMainFrame())
    {
        frame->Unbind(wxEVT_CLOSE_WINDOW, &CVellocView::OnFrameClose, this);
        frame->Unbind(wxEVT_MENU, &CVellocView::OnOptionsCommand, this, ID_APP_OPTIONS);
        frame->Unbind(wxEVT_MENU, &CVellocView::OnPreviewCommand, this, ID_PREVIEW_CHAPTERS);
        if (OptionPages* pages = frame->GetOptionPages())
        {
            pages->SetOnChange({});
        }
        frame->SetDropTarget(nullptr);
    }
    m_progress.reset();
    if (m_host != nullptr)
    {
        m_host->Unbind(wxEVT_SIZE, &CVellocView::OnHostSize, this);
        m_host = nullptr;
    }
    if (m_form != nullptr)
    {
        m_form->Destroy();
        m_form = nullptr;
    }
}

void CVellocView::OnInitialUpdate()
{
    UpdateData(false);
    m_form->Refresh();
    if (CMainFrame* frame = GetMainFrame())
    {
        frame->Layout();
        frame->ShrinkToFit(m_formSize);
        frame->FitFormInWorkArea(m_formSize);
    }
    m_keywordEdit->ChangeValue(ToWx(velloc::kDefaultKeywordText));
    m_limitEdit->ChangeValue(
        wxString::Format("%d", static_cast<int>(velloc::kDefaultHeadingLimit)));
}

bool CVellocView::UpdateData(bool fromControls)
{
    CVellocDoc* doc = GetVellocDoc();
    wxCHECK_MSG(doc != nullptr, false, "the view has no document");
    velloc::SplitSettings settings = doc->GetSettings();
    if (!fromControls)
    {
        SetTextIfDifferent(m_keywordEdit, ToWx(settings.keywordText));
        SetTextIfDifferent(m_pathEdit, ToWx(settings.sourcePath));
        SetTextIfDifferent(m_limitEdit,
                           wxString::Format("%d", static_cast<int>(settings.headingLimit)));
        return true;
    }
    settings.keywordText = ToU16(m_keywordEdit->GetValue());
    settings.sourcePath = ToU16(m_pathEdit->GetValue());
    const std::optional<std::int32_t> limit =
        velloc::ParseHeadingLimit(ToU16(m_limitEdit->GetValue()));
    if (limit)
    {
        settings.headingLimit = *limit;
    }
    doc->SetSettings(settings);
    if (!limit)
    {
        ShowMessageBox(GetFrame(), ToWx(velloc::messages::kNotAnInteger), wxString(),
                       wxICON_EXCLAMATION);
        m_limitEdit->SetFocus();
        m_limitEdit->SelectAll();
        return false;
    }
    return true;
}

bool CVellocView::TakeRunSettings(velloc::SplitSettings& settings)
{
    // A refused limit stops here: running with the previous value would write files with a
    // limit the user did not give, right after telling them theirs is wrong.
    if (!UpdateData(true))
    {
        return false;
    }
    settings = GetVellocDoc()->GetSettings();
    settings.sourcePath = RunPath(m_pathEdit->GetValue());
    return true;
}

void CVellocView::RunSplit()
{
    CVellocDoc* doc = GetVellocDoc();
    if (m_job || doc == nullptr)
    {
        return;
    }
    velloc::SplitSettings settings;
    if (TakeRunSettings(settings))
    {
        StartSplit(settings, doc->GetOptions());
    }
}

void CVellocView::StartSplit(const velloc::SplitSettings& settings,
                             const velloc::SplitOptions& options)
{
    m_runSettings = settings;
    m_runOptions = options;
    m_closeWhenStopped = false;
    m_runReported = false;
    m_listing = false;
    m_completion.clear();
    SetRunControlsEnabled(false);
    m_job = std::make_unique<SplitJob>(
        [settings, options](velloc::RunHost& host)
        { return CallRunSplit(settings, options, host); },
        [this](velloc::MessageKind kind, const std::u16string& text, const std::u16string& caption)
        {
            // The completion comes last; its box waits for the outcome, which says whether it
            // offers the preview.
            if (kind == velloc::MessageKind::Completion)
            {
                m_progressTimer.Stop();
                m_progress->Show(false);
                m_completion = text;
                m_runReported = true;
                return;
            }
            ShowRunMessage(kind, text, caption);
        },
        [this](const velloc::SplitOutcome& outcome, std::exception_ptr error)
        { OnRunFinished(outcome, error); });
    m_runTime.Start();
    m_progressTimer.Start(100);
}

void CVellocView::PreviewChapters()
{
    CVellocDoc* doc = GetVellocDoc();
    if (m_job || doc == nullptr)
    {
        return;
    }
    velloc::SplitSettings settings;
    if (TakeRunSettings(settings))
    {
        StartListing(settings, doc->GetOptions());
    }
}

void CVellocView::StartListing(const velloc::SplitSettings& settings,
                               const velloc::SplitOptions& options)
{
    m_runSettings = settings;
    m_runOptions = options;
    m_closeWhenStopped = false;
    m_runReported = false;
    m_listing = true;
    m_listingStamp = StampOf(settings.sourcePath);
    SetRunControlsEnabled(false);
    // The corrections of a split the list is made for are shown as ticked rows: the list itself
    // holds every line the rules take for a heading.
    velloc::SplitOptions listOptions = options;
    listOptions.notHeadingLines.clear();
    // Filled on the run's thread, read on this one after the job's end has come through the
    // application's queue.
    auto listing = std::make_shared<velloc::ChapterListing>();
    // The list's own completion text ("3,012 个章节，其中 4 个可疑") heads the preview instead of
    // a box of its own; refusals and failures are shown as a split's are.
    auto summary = std::make_shared<std::u16string>();
    m_job = std::make_unique<SplitJob>(
        [settings, listOptions, listing](velloc::RunHost& host)
        {
            *listing = CallListChapters(settings, listOptions, host);
            velloc::SplitOutcome outcome;
            outcome.status = listing->status;
            return outcome;
        },
        [this, summary](velloc::MessageKind kind, const std::u16string& text,
                        const std::u16string& caption)
        {
            if (kind == velloc::MessageKind::Completion)
            {
                *summary = text;
                return;
            }
            ShowRunMessage(kind, text, caption);
        },
        [this, listing, summary](const velloc::SplitOutcome&, std::exception_ptr error)
        { OnListingFinished(*listing, *summary, error); });
    m_runTime.Start();
    m_progressTimer.Start(100);
}

void CVellocView::OpenPreview()
{
    CVellocDoc* doc = GetVellocDoc();
    if (m_job || doc == nullptr)
    {
        return;
    }
    CChapterPreviewDlg preview(GetFrame(), *doc);
    if (preview.ShowModal() != IDC_PREVIEW_SPLIT_BUTTON)
    {
        return;
    }
    // The ticks are line numbers: in a novel changed since, they would name other lines.
    if (StampOf(doc->GetListingSettings().sourcePath) != doc->GetListingStamp())
    {
        ShowMessageBox(GetFrame(), texts::kPreviewChanged, wxString(), wxICON_EXCLAMATION);
        return;
    }
    velloc::SplitOptions options = doc->GetListingOptions();
    options.notHeadingLines = preview.GetNotHeadingLines();
    options.keepFront = preview.KeepsFrontForSplit();
    StartSplit(doc->GetListingSettings(), options);
}

void CVellocView::CancelRun()
{
    if (m_job)
    {
        m_job->Cancel();
        m_progress->ShowCancelling();
    }
}

void CVellocView::ShowRunMessage(velloc::MessageKind messageKind, const std::u16string& text,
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

void CVellocView::EndJob()
{
    m_job.reset();
    m_progressTimer.Stop();
    m_progress->Show(false);
    SetRunControlsEnabled(true);
}

void CVellocView::SetRunControlsEnabled(bool enabled)
{
    m_readyButton->Enable(enabled);
    if (CMainFrame* frame = GetMainFrame())
    {
        frame->EnablePreviewCommand(enabled);
    }
}

void CVellocView::OnRunFinished(const velloc::SplitOutcome& outcome, std::exception_ptr error)
{
    EndJob();
    if (CVellocDoc* doc = GetVellocDoc(); doc != nullptr && !error)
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
        if (wxWindow* frame = GetFrame())
        {
            frame->Close();
        }
        return;
    }
    if (!error)
    {
        const auto report = [this, outcome]
        {
            // A finding and its question are one box; another encoding is offered first.
            if (!OfferOtherEncoding(outcome) && !OfferAutoHeadings(outcome))
            {
                ShowCompletion(outcome);
            }
        };
        if (m_askingToClose)
        {
            m_endAfterQuestion = report; // the close question is open
            return;
        }
        report();
    }
}

void CVellocView::ShowCompletion(const velloc::SplitOutcome& outcome)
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
        StartListing(m_runSettings, m_runOptions);
    }
}

void CVellocView::OnListingFinished(const velloc::ChapterListing& listing,
                                    const std::u16string& summary, std::exception_ptr error)
{
    EndJob();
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
        if (wxWindow* frame = GetFrame())
        {
            frame->Close();
        }
        return;
    }
    // A refused or failed listing has said why in its box; one that found no heading says so
    // now, and a cancelled one has nothing to show.
    CVellocDoc* doc = GetVellocDoc();
    if (error || doc == nullptr || listing.status != velloc::SplitStatus::Completed)
    {
        if (!error && !summary.empty() && listing.status != velloc::SplitStatus::Cancelled)
        {
            // As after a split: a novel that looks like another encoding is offered to be read
            // again in it, in the same box.
            velloc::SplitOutcome outcome;
            outcome.status = listing.status;
            outcome.looksLike = listing.looksLike;
            outcome.suggestedForm = listing.suggestedForm;
            outcome.suggestedLines = listing.suggestedLines;
            m_completion = summary;
            if (!OfferOtherEncoding(outcome) && !OfferAutoHeadings(outcome))
            {
                m_completion.clear();
                FormRunHost(m_form).ShowMessage(velloc::MessageKind::Completion, summary, {});
            }
        }
        return;
    }
    doc->SetListing(listing, m_runSettings, m_runOptions, summary);
    doc->SetListingStamp(m_listingStamp);
    if (m_askingToClose)
    {
        m_endAfterQuestion = [this]
        {
            OpenPreview();
        }; // the close question is open
        return;
    }
    OpenPreview();
}

bool CVellocView::OfferOtherEncoding(const velloc::SplitOutcome& outcome)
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
    // the question, which then only asks.
    wxString report = ToWx(m_completion);
    m_completion.clear();
    report.Trim(true).Trim(false);
    wxString question;
    if (report.empty())
    {
        question = wxString::Format(texts::kSplitAgainQuestion, name, name);
    }
    else
    {
        question = report + '\n' +
                   wxString::Format(m_listing ? texts::kReadAgainAsk : texts::kSplitAgainAsk, name);
    }
    const wxString again =
        wxString::Format(m_listing ? texts::kReadAgainButton : texts::kSplitAgainButton, name);
    if (AskYesNo(GetFrame(), question, again, texts::kSplitAgainNo))
    {
        // For this novel only: the page keeps the encoding the user chose for the others. A
        // preview is read again, a split split again.
        velloc::SplitOptions options = m_runOptions;
        options.sourceEncoding = other;
        if (m_listing)
        {
            StartListing(m_runSettings, options);
        }
        else
        {
            StartSplit(m_runSettings, options);
        }
    }
    return true;
}

bool CVellocView::OfferAutoHeadings(const velloc::SplitOutcome& outcome)
{
    if (outcome.status != velloc::SplitStatus::NoChapter || m_runOptions.autoHeadings ||
        outcome.suggestedForm.empty() || outcome.suggestedLines < 1)
    {
        return false;
    }
    wxString report = ToWx(m_completion);
    m_completion.clear();
    report.Trim(true).Trim(false);
    wxString question = wxString::Format(
        texts::kFormFound, ToWx(velloc::messages::GroupedDecimal(outcome.suggestedLines)),
        ToWx(outcome.suggestedForm));
    if (!report.empty())
    {
        question = report + '\n' + question;
    }
    question += m_listing ? texts::kAutoReadAsk : texts::kAutoSplitAsk;
    if (!AskYesNo(GetFrame(), question,
                  m_listing ? texts::kAutoReadButton : texts::kAutoSplitButton,
                  texts::kSplitAgainNo))
    {
        return true;
    }
    // The option is turned on as the user would on the options page: it stays on for the next
    // novel, and the page shows it.
    if (CVellocDoc* doc = GetVellocDoc())
    {
        velloc::SplitOptions pageOptions = doc->GetOptions();
        pageOptions.autoHeadings = true;
        doc->SetOptions(pageOptions);
        WriteSplitOptions(*wxConfigBase::Get(), pageOptions);
        if (CMainFrame* frame = GetMainFrame(); frame != nullptr && frame->GetOptionPages())
        {
            frame->GetOptionPages()->ShowOptions(pageOptions);
        }
    }
    // The run's own options otherwise (an encoding chosen for this novel only stays).
    velloc::SplitOptions options = m_runOptions;
    options.autoHeadings = true;
    if (m_listing)
    {
        StartListing(m_runSettings, options);
    }
    else
    {
        StartSplit(m_runSettings, options);
    }
    return true;
}

void CVellocView::OnProgressTimer(wxTimerEvent&)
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
        m_progress->Show(true, m_listing);
        if (m_job->CancelRequested())
        {
            m_progress->ShowCancelling();
        }
    }
    const SplitJob::Progress progress = m_job->GetProgress();
    m_progress->Update(progress.done, progress.total);
}

void CVellocView::OnFrameClose(wxCloseEvent& event)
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
    const bool stop = m_listing ? AskYesNo(GetFrame(), texts::kStopReadQuestion,
                                           texts::kStopRunAndClose, texts::kKeepReading)
                                : AskYesNo(GetFrame(), texts::kStopRunQuestion,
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
        CancelRun();
        return;
    }
    // Ended while asked: nothing is left to stop.
    if (wxWindow* frame = GetFrame())
    {
        frame->CallAfter([frame] { frame->Close(); });
    }
}

void CVellocView::OnOptionsCommand(wxCommandEvent&)
{
    CVellocDoc* doc = GetVellocDoc();
    if (doc == nullptr)
    {
        return;
    }
    COptionsDlg page(GetFrame(), doc->GetOptions());
    if (page.ShowModal() == wxID_OK)
    {
        doc->SetOptions(page.GetOptions());
        WriteSplitOptions(*wxConfigBase::Get(), doc->GetOptions());
        if (CMainFrame* frame = GetMainFrame(); frame != nullptr && frame->GetOptionPages())
        {
            frame->GetOptionPages()->ShowOptions(doc->GetOptions());
        }
    }
}

void CVellocView::OnOptionsChanged()
{
    CVellocDoc* doc = GetVellocDoc();
    CMainFrame* frame = GetMainFrame();
    if (doc == nullptr || frame == nullptr || frame->GetOptionPages() == nullptr)
    {
        return;
    }
    doc->SetOptions(frame->GetOptionPages()->ReadOptions(doc->GetOptions()));
    WriteSplitOptions(*wxConfigBase::Get(), doc->GetOptions());
}

void CVellocView::OnPreviewCommand(wxCommandEvent&)
{
    PreviewChapters();
}

void CVellocView::TakeDroppedFiles(const wxArrayString& files)
{
    if (files.empty())
    {
        return;
    }
    if (m_pathEdit->GetValue() != files[0])
    {
        m_pathEdit->ChangeValue(files[0]);
        m_pathEdit->MarkDirty();
    }
    m_progress->SetText(files.size() > 1
                            ? wxString::Format(texts::kDropIgnoredRest, GroupDigits(files.size()),
                                               GroupDigits(files.size() - 1))
                            : wxString());
    m_pathEdit->SetFocus();
}

void CVellocView::OnMicroblogButton()
{
    if (const wxString failure = OpenWebPage(m_web.browserProgram, m_web.microblogUrl);
        !failure.empty())
    {
        ShowMessageBox(m_form, failure, wxString(), wxICON_EXCLAMATION);
    }
}

void CVellocView::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(m_form);
    PaintFormBackground(dc, wxRect(m_form->GetClientSize()), SystemIsHighContrast());
}

void CVellocView::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    ApplySystemColours();
    m_form->Refresh();
    event.Skip();
}

void CVellocView::OnHostSize(wxSizeEvent& event)
{
    if (m_form != nullptr && m_host != nullptr)
    {
        wxSize area = m_host->GetClientSize();
        area.IncTo(m_formSize);
        m_form->SetSize(area);
    }
    event.Skip();
}

void CVellocView::OnReadyClicked(wxCommandEvent&)
{
    RunSplit();
}

void CVellocView::OnMicroblogClicked(wxCommandEvent&)
{
    OnMicroblogButton();
}

void CVellocView::OnBrowseClicked(wxCommandEvent&)
{
    const wxString text = m_pathEdit->GetValue();
    if (HasBadFileName(text))
    {
        ShowMessageBox(m_pathEdit, text + '\n' + texts::kBadFileName, wxString(),
                       wxICON_EXCLAMATION);
        return;
    }
    const BrowsePreset preset = MakeBrowsePreset(text);
    wxFileDialog dialog(m_form, wxGetStockLabel(wxID_OPEN, wxSTOCK_NOFLAGS), preset.folder,
                        preset.fileName, texts::kBrowseFilter, wxFD_OPEN);
    if (const wxString path = RunFileDialog(dialog); !path.empty())
    {
        const wxString chosen = ApplyDefaultExtension(path, texts::kBrowseDefaultExtension);
        if (chosen != text)
        {
            m_pathEdit->ChangeValue(chosen);
            m_pathEdit->MarkDirty();
        }
    }
    m_form->Refresh();
    m_pathEdit->SetFocus();
}

void CVellocView::OnCompanionLink(wxHyperlinkEvent& event)
{
    // Handled here, not skipped: wx would otherwise open the page a second time.
    wxBusyCursor wait;
    if (const wxString failure = OpenWebPage(wxString(), event.GetURL()); !failure.empty())
    {
        ShowMessageBox(m_form, failure, wxString(), wxICON_EXCLAMATION);
    }
    m_companionLink->SetVisited(true);
    m_companionLink->Refresh();
}

void CVellocView::OnLinkKeyDown(wxKeyEvent& event)
{
    // The link opens on a click or the Enter key; the space key does nothing on it.
    if (event.GetKeyCode() != WXK_SPACE)
    {
        event.Skip();
    }
}

void CVellocView::OnLimitChar(wxKeyEvent& event)
{
    // Only digits are taken from the keyboard; editing and control keys pass, and pasted text is
    // not filtered (the transfer reads what it can).
    const int key = event.GetUnicodeKey();
    const bool printable = key != WXK_NONE && key >= 0x20 && key != 0x7F;
    const bool digit = key >= '0' && key <= '9';
    if (printable && !digit && !event.ControlDown() && !event.AltDown())
    {
        wxBell();
        return;
    }
    event.Skip();
}
