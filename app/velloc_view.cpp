// The split form: the one view of the main frame, where the user gives a run's three settings and
// starts it.
#include "app/velloc_view.h"

#include "app/run_progress.h"
#include "app/velloc_doc.h"

#include "app/app_icons.h"
#include "app/browse_rules.h"
#include "app/file_dialog.h"
#include "app/form_look.h"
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
    // The view is held, not owned; DestroyForm removes the frame's target, and the form's targets
    // go with the form, so none outlives the view it calls.
    explicit NovelDropTarget(CVellocView* view) : m_view(view) {}
    // An empty list is refused, so the drop is not accepted; any other list goes to the view as a
    // whole, which takes its first file and reports how many were left out.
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
    // The trimmed copy only decides whether the text is blank; the untrimmed text is what is
    // converted, so "   " gives no path, while " a.txt" keeps its spaces and, being relative, is
    // made full against the working folder.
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

// Looks the control up by its template name and checks its type; a missing name or another class
// reports the name through wxCHECK_MSG and gives null.
template <typename Control> Control* FindControl(wxWindow* form, const char* name)
{
    Control* control = dynamic_cast<Control*>(form->FindWindow(XRCID(name)));
    wxCHECK_MSG(control != nullptr, nullptr, wxString("template lacks ") + name);
    return control;
}

// Writes only when the text differs, so a field that already holds the value is left untouched;
// ChangeValue sends no text-changed event.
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

// DestroyForm clears each member it undoes, so reaching it here after OnClose already called it
// finds nothing left to destroy.
CVellocView::~CVellocView()
{
    DestroyForm();
}

CVellocDoc* CVellocView::GetVellocDoc() const
{
    return dynamic_cast<CVellocDoc*>(GetDocument());
}

// With no document a static empty set is returned, so the reference stays valid for the caller.
const velloc::SplitSettings& CVellocView::GetSettings() const
{
    static const velloc::SplitSettings none;
    const CVellocDoc* doc = GetVellocDoc();
    return doc != nullptr ? doc->GetSettings() : none;
}

// Needs the main frame as the top window already, as OpenMainWindow sets it before the first
// document; the web settings are read before the form because CreateForm gives the link its
// address from them.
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
    // A template that could not be loaded fails the creation; the document manager then has no
    // view, and OpenMainWindow gives up the frame.
    if (m_form == nullptr)
    {
        return false;
    }
    // The controller gets the document through a callback rather than a pointer, and switches the
    // run's controls through SetRunControlsEnabled.
    m_run = std::make_unique<RunController>(
        frame, m_form, [this] { return GetVellocDoc(); },
        [this](bool enabled) { SetRunControlsEnabled(enabled); });
    frame->Bind(wxEVT_MENU, &CVellocView::OnOptionsCommand, this, ID_APP_OPTIONS);
    frame->Bind(wxEVT_MENU, &CVellocView::OnPreviewCommand, this, ID_PREVIEW_CHAPTERS);
    if (CVellocDoc* vellocDoc = GetVellocDoc())
    {
        // The stored options replace the document's, then the ribbon pages show them; each later
        // change on the pages comes back through OnOptionsChanged.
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
    // Only the form's direct children get a target of their own.
    for (wxWindow* child : m_form->GetChildren())
    {
        child->SetDropTarget(new NovelDropTarget(this));
    }
    Activate(true);
    return true;
}

// When the base refuses to close, nothing is torn down and the form stays.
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

// The caption takes the document's readable name, which is the title that OnNewDocument or
// OpenAsFile set.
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

// Creates the form inside the frame's scrolled host, finds its controls, adds the browse button
// and binds the handlers; the browse button must exist before its handler is bound.
void CVellocView::CreateForm(wxScrolledWindow* host)
{
    m_host = host;
    m_form = wxXmlResource::Get()->LoadPanel(host, "IDD_SPLIT_FORM");
    wxCHECK_RET(m_form != nullptr, "the form's template is missing");
    // Dialog units follow the form's font, so the pixel size changes with the system's font and
    // scaling.
    m_formSize = m_form->ConvertDialogToPixels(kFormDialogUnits);
    m_form->SetSize(m_formSize);
    // The paint style leaves the whole background to OnPaint.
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
    // IncTo keeps the larger value on each side: a client area of 800×400 with a form of 650×430
    // gives the form 800×430, and the host scrolls vertically.
    wxSize area = host->GetClientSize();
    area.IncTo(m_formSize);
    m_form->SetSize(area);
}

void CVellocView::AddBrowseButton()
{
    // The field keeps its template rectangle; its right end becomes a square button.
    const wxRect field = m_pathEdit->GetRect();
    // The side is the field's height, but at most a quarter of its width: a 200×24 field gives a
    // 24-pixel button, an 80×24 field a 20-pixel one.
    const int side = std::min(field.height, field.width / 4);
    m_pathEdit->SetSize(field.x, field.y, field.width - side, field.height);
    // GetRight()+1-side equals x+width-side, so the button fills exactly the part the field gave
    // up.
    m_browseButton = new wxButton(m_form, IDC_SOURCE_BROWSE_BUTTON, texts::kBrowseButtonLabel,
                                  wxPoint(field.GetRight() + 1 - side, field.y),
                                  wxSize(side, field.height), wxBU_EXACTFIT);
    // Tab reaches the button right after its field, so that a keyboard user can browse.
    m_browseButton->MoveAfterInTabOrder(m_pathEdit);
}

// Each label is wrapped to its template width, measured in its own font.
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
    // Only the form's direct children are looked at; this runs again on each change of the system
    // colours.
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

// The run is dropped first, as the controller was given this form; the menu handlers, the pages'
// callback and the frame's drop target all point back at this view and are removed before it goes.
void CVellocView::DestroyForm()
{
    // A run still going on belongs to a window that goes: it is stopped without more boxes.
    m_run.reset();
    if (CMainFrame* frame = GetMainFrame())
    {
        frame->Unbind(wxEVT_MENU, &CVellocView::OnOptionsCommand, this, ID_APP_OPTIONS);
        frame->Unbind(wxEVT_MENU, &CVellocView::OnPreviewCommand, this, ID_PREVIEW_CHAPTERS);
        if (OptionPages* pages = frame->GetOptionPages())
        {
            pages->SetOnChange({});
        }
        frame->SetDropTarget(nullptr);
    }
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

// Called after each new or open document: the fields take the document's settings, the frame fits
// around the form, and then keyword and limit are overwritten with the engine's defaults, so only
// the path shown comes from the document.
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

// With false the document's settings go into the fields; with true the fields go into the
// document.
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
    // Keyword and path are taken as typed; the limit only when it parses.
    settings.keywordText = ToU16(m_keywordEdit->GetValue());
    settings.sourcePath = ToU16(m_pathEdit->GetValue());
    const std::optional<std::int32_t> limit =
        velloc::ParseHeadingLimit(ToU16(m_limitEdit->GetValue()));
    if (limit)
    {
        settings.headingLimit = *limit;
    }
    // The settings are stored even when the limit is refused: the typed keyword and path are kept,
    // and the limit keeps its previous value.
    doc->SetSettings(settings);
    if (!limit)
    {
        // The refused field is focused and fully selected so the user can retype it at once.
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
    // Only the run's copy gets the blank-or-full path from RunPath; the document keeps the path as
    // typed.
    settings = GetVellocDoc()->GetSettings();
    settings.sourcePath = RunPath(m_pathEdit->GetValue());
    return true;
}

void CVellocView::RunSplit()
{
    StartRun(RunController::Kind::Split);
}

void CVellocView::PreviewChapters()
{
    StartRun(RunController::Kind::Listing);
}

void CVellocView::StartRun(RunController::Kind kind)
{
    CVellocDoc* doc = GetVellocDoc();
    // A second start while a run goes on is ignored, as is a start with no controller or document.
    if (!m_run || m_run->IsRunning() || doc == nullptr)
    {
        return;
    }
    velloc::SplitSettings settings;
    if (TakeRunSettings(settings))
    {
        m_run->Start(kind, settings, doc->GetOptions());
    }
}

void CVellocView::OpenPreview()
{
    if (m_run)
    {
        m_run->OpenPreview();
    }
}

void CVellocView::CancelRun()
{
    if (m_run)
    {
        m_run->Cancel();
    }
}

bool CVellocView::IsRunning() const
{
    return m_run && m_run->IsRunning();
}

RunProgressBar* CVellocView::GetProgressBar() const
{
    return m_run ? m_run->GetProgressBar() : nullptr;
}

// Called by the controller through the callback given in OnCreate; the ready button and the
// ribbon's preview command switch together.
void CVellocView::SetRunControlsEnabled(bool enabled)
{
    m_readyButton->Enable(enabled);
    if (CMainFrame* frame = GetMainFrame())
    {
        frame->EnablePreviewCommand(enabled);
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
    // Only OK takes the dialog's options: they are stored, written to the settings, and the ribbon
    // pages show them too so both places agree.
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
    // The pages read their values over the current options, which are then written to the settings
    // at once.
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
        // ChangeValue leaves the field unmodified, so MarkDirty flags it as edited.
        m_pathEdit->ChangeValue(files[0]);
        m_pathEdit->MarkDirty();
    }
    // With 3 files the status reads that 3 were dropped, the first used and 2 ignored; a single
    // file clears that text.
    GetProgressBar()->SetText(files.size() > 1 ? wxString::Format(texts::kDropIgnoredRest,
                                                                  GroupDigits(files.size()),
                                                                  GroupDigits(files.size() - 1))
                                               : wxString());
    m_pathEdit->SetFocus();
}

void CVellocView::OnMicroblogButton()
{
    // Opens the microblog address with the browser program from the web settings; a non-empty
    // result is the failure text to show.
    if (const wxString failure = OpenWebPage(m_web.browserProgram, m_web.microblogUrl);
        !failure.empty())
    {
        ShowMessageBox(m_form, failure, wxString(), wxICON_EXCLAMATION);
    }
}

void CVellocView::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(m_form);
    // Paints the whole client area, in the high-contrast look when the system uses it.
    PaintFormBackground(dc, wxRect(m_form->GetClientSize()), SystemIsHighContrast());
}

void CVellocView::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    ApplySystemColours();
    m_form->Refresh();
    // Skipped so that other handlers also see the colour change.
    event.Skip();
}

void CVellocView::OnHostSize(wxSizeEvent& event)
{
    if (m_form != nullptr && m_host != nullptr)
    {
        wxSize area = m_host->GetClientSize();
        area.IncTo(m_formSize);
        // Same rule as at creation: at least the form's size, larger when the host's area is.
        m_form->SetSize(area);
    }
    // Skipped so the scrolled host still handles its own size.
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
    // A bad name is reported before any dialog opens, and the field keeps its text.
    if (HasBadFileName(text))
    {
        ShowMessageBox(m_pathEdit, text + '\n' + texts::kBadFileName, wxString(),
                       wxICON_EXCLAMATION);
        return;
    }
    // The field's text gives the dialog its starting folder and file name.
    const BrowsePreset preset = MakeBrowsePreset(text);
    wxFileDialog dialog(m_form, wxGetStockLabel(wxID_OPEN, wxSTOCK_NOFLAGS), preset.folder,
                        preset.fileName, texts::kBrowseFilter, wxFD_OPEN);
    if (const wxString path = RunFileDialog(dialog); !path.empty())
    {
        // A cancelled dialog gives an empty path and leaves the field as it is; a chosen path gets
        // the default extension and replaces the field only when it differs.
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
    // An empty program opens the default browser.
    if (const wxString failure = OpenWebPage(wxString(), event.GetURL()); !failure.empty())
    {
        ShowMessageBox(m_form, failure, wxString(), wxICON_EXCLAMATION);
    }
    // The link is marked visited even when the page could not be opened.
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
    // Printable means a character at or above 0x20 other than delete; WXK_NONE comes from keys
    // with no character, such as the arrows, and those pass.
    const bool printable = key != WXK_NONE && key >= 0x20 && key != 0x7F;
    const bool digit = key >= '0' && key <= '9';
    // 'a' is dropped with a bell and '5' passes; Backspace (0x08) passes as not printable, and
    // Ctrl+V passes through the Control test.
    if (printable && !digit && !event.ControlDown() && !event.AltDown())
    {
        wxBell();
        return;
    }
    event.Skip();
}
