// The split form: the one view of the main frame, where the user gives a run's three settings and
// starts it.
#include "app/velloc_view.h"

#include "app/app_icons.h"
#include "app/browse_rules.h"
#include "app/file_dialog.h"
#include "app/form_look.h"
#include "app/form_run_host.h"
#include "app/label_wrap.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/resource.h"
#include "app/string_bridge.h"
#include "app/ui_texts.h"
#include "app/web_page.h"
#include "engine/heading_limit.h"
#include "engine/messages.h"
#include "engine/split_run.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/dcclient.h>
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

// The path field's browse button belongs to the field: Tab passes it by, as it passes by the
// button drawn inside a browse edit.
class BrowseButton final : public wxButton
{
public:
    BrowseButton(wxWindow* parent, const wxPoint& pos, const wxSize& size)
        : wxButton(parent, IDC_SOURCE_BROWSE_BUTTON, texts::kBrowseButtonLabel, pos, size,
                   wxBU_EXACTFIT)
    {
    }
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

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

CVellocView::~CVellocView()
{
    DestroyForm();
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
    Activate(true);
    return m_form != nullptr;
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
    auto* ready = FindControl<wxButton>(m_form, "IDC_READY_BUTTON");

    microblog->SetBitmap(MicroblogBitmap(32), wxLEFT);
    m_companionLink->SetURL(m_web.companionUrl);
    AddBrowseButton();
    WrapLabels();
    ApplySystemColours();
    ShowFormLookBehindLabels(*m_form);

    m_form->Bind(wxEVT_PAINT, &CVellocView::OnPaint, this);
    m_form->Bind(wxEVT_SYS_COLOUR_CHANGED, &CVellocView::OnSysColourChanged, this);
    microblog->Bind(wxEVT_BUTTON, &CVellocView::OnMicroblogClicked, this);
    ready->Bind(wxEVT_BUTTON, &CVellocView::OnReadyClicked, this);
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
    m_browseButton = new BrowseButton(m_form, wxPoint(field.GetRight() + 1 - side, field.y),
                                      wxSize(side, field.height));
    // Keep the Tab order of the template: the button follows its field.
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
    // Static texts have no background of their own and stand on the painted form; under high
    // contrast they take the window-text colour.
    const bool highContrast = SystemIsHighContrast();
    for (wxWindow* child : m_form->GetChildren())
    {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
        {
            text->SetForegroundColour(
                highContrast ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT) : wxNullColour);
        }
    }
}

void CVellocView::DestroyForm()
{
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
    }
    m_keywordEdit->ChangeValue(texts::kDefaultKeywordText);
    m_limitEdit->ChangeValue(texts::kDefaultHeadingLimit);
}

bool CVellocView::UpdateData(bool fromControls)
{
    if (!fromControls)
    {
        SetTextIfDifferent(m_keywordEdit, ToWx(m_settings.keywordText));
        SetTextIfDifferent(m_pathEdit, ToWx(m_settings.sourcePath));
        SetTextIfDifferent(m_limitEdit,
                           wxString::Format("%d", static_cast<int>(m_settings.headingLimit)));
        return true;
    }
    m_settings.keywordText = ToU16(m_keywordEdit->GetValue());
    m_settings.sourcePath = ToU16(m_pathEdit->GetValue());
    const std::optional<std::int32_t> limit =
        velloc::ParseHeadingLimit(ToU16(m_limitEdit->GetValue()));
    if (!limit)
    {
        ShowMessageBox(GetFrame(), ToWx(velloc::messages::kNotAnInteger), wxString(),
                       wxICON_EXCLAMATION);
        m_limitEdit->SetFocus();
        m_limitEdit->SelectAll();
        return false;
    }
    m_settings.headingLimit = *limit;
    return true;
}

void CVellocView::RunSplit()
{
    // The run goes on whatever the transfer says: a failed limit keeps its previous value.
    UpdateData(true);
    FormRunHost host(m_form);
    velloc::RunSplit(m_settings, host);
}

void CVellocView::OnMicroblogButton()
{
    OpenWebPage(m_web.browserProgram, m_web.microblogUrl);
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
    OpenWebPage(wxString(), event.GetURL());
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
