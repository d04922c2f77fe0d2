// The main window: a ribbon bar with the application button, the quick access strip below it,
// and the split form filling the rest.
#include "app/main_frame.h"

#include "app/app_icons.h"
#include "app/form_look.h"
#include "app/options_page.h"
#include "app/resource.h"
#include "app/ui_texts.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/persist/toplevel.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/control.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <functional>
#include <vector>

#if defined(__WXMSW__)
#include <wx/msw/wrapwin.h>
#endif

using namespace velloc::app;

namespace
{
// Below this a saved placement is taken for a mistake (the form needs far more).
const wxSize kSmallestPlacement(200, 150);
} // namespace

CMainFrame::CMainFrame(wxDocManager* manager, const wxPoint& pos, const wxSize& size)
    : wxDocParentFrame(manager, nullptr, wxID_ANY, texts::kFrameTitle, pos, size,
                       wxDEFAULT_FRAME_STYLE)
{
    SetIcons(AppIcons());
    CreateRibbon();
    CreateQuickAccessBar();
    // Created at the frame's size: GTK complains about scroll bars in a window too small for them.
    m_formHost = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, size,
                                      wxHSCROLL | wxVSCROLL | wxBORDER_NONE);
    m_formHost->SetMinSize(wxDefaultSize); // the size above is no lower limit

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(m_ribbon, wxSizerFlags().Expand());
    layout->Add(m_quickAccess, wxSizerFlags().Expand());
    layout->Add(m_formHost, wxSizerFlags(1).Expand());
    SetSizer(layout);

    InstallAccelerators();
    Bind(wxEVT_BUTTON, &CMainFrame::OnAppButton, this, ID_APP_BUTTON);
    Bind(wxEVT_MENU, &CMainFrame::OnAppButton, this, ID_APP_BUTTON);
    Bind(wxEVT_MENU, &CMainFrame::OnPaneCommand, this, ID_NEXT_PANE);
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnFrameSize, this);
    Bind(wxEVT_MENU, &CMainFrame::OnPaneCommand, this, ID_PREV_PANE);
    Bind(wxEVT_MENU, &CMainFrame::OnAppExit, this, ID_APP_EXIT);
    for (const int edit : {wxID_UNDO, wxID_CUT, wxID_COPY, wxID_PASTE})
    {
        Bind(wxEVT_MENU, &CMainFrame::OnEditCommand, this, edit);
    }
    // The placement of the last session, kept per user; saved again when the frame goes.
    wxPersistentRegisterAndRestore(this, "MainFrame");
    DropUnusablePlacement(size);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::DropUnusablePlacement(const wxSize& firstSize)
{
    // Usable when the top middle of the frame, where its caption is grabbed, is on a display,
    // and when it is not so small that the toolkit cannot lay out its bars.
    const wxRect placed = GetRect();
    const bool onScreen =
        wxDisplay::GetFromPoint(wxPoint(placed.x + placed.width / 2, placed.y + 8)) != wxNOT_FOUND;
    if (!onScreen || placed.width < kSmallestPlacement.x || placed.height < kSmallestPlacement.y)
    {
        SetSize(firstSize);
        Centre();
    }
}

void CMainFrame::CreateRibbon()
{
    // wx's ribbon has no application button; ours sits at the left end of the tab row, where the
    // ribbon would draw its own, and the tabs start after it.
    m_ribbon = new wxRibbonBar(this, ID_RIBBON_BAR, wxDefaultPosition, wxDefaultSize,
                               wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS);
    auto* home = new wxRibbonPage(m_ribbon, ID_HOME_PAGE, texts::kHomePage);
    auto* chapters =
        new wxRibbonPanel(home, wxID_ANY, texts::kChaptersPanel, wxNullBitmap, wxDefaultPosition,
                          wxDefaultSize, wxRIBBON_PANEL_NO_AUTO_MINIMISE);
    auto* commands = new wxRibbonButtonBar(chapters);
    m_commands = commands;
    commands->AddButton(ID_PREVIEW_CHAPTERS, texts::kPreviewCommand,
                        wxArtProvider::GetBitmap(wxART_REPORT_VIEW, wxART_TOOLBAR, wxSize(32, 32)),
                        texts::kPreviewCommandHelp);
    commands->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &CMainFrame::OnRibbonButton, this);
    m_optionPages = std::make_unique<OptionPages>(m_ribbon);
    // The ribbon keeps its light colours in every theme: the labels on its pages are dark on
    // them (a dark theme's light text vanished there). Fields and choices draw their own
    // background and keep the theme's colours.
    const std::function<void(wxWindow*)> darken = [&darken](wxWindow* window)
    {
        for (wxWindow* child : window->GetChildren())
        {
            if (dynamic_cast<wxStaticText*>(child) != nullptr ||
                dynamic_cast<wxCheckBox*>(child) != nullptr)
            {
                child->SetForegroundColour(kFormText);
            }
            darken(child);
        }
    };
    // Only where the theme's text is light: a light theme keeps its own colours, the greyed
    // text of a disabled option among them.
    const wxColour themeText = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const bool lightText =
        themeText.Red() * 299 + themeText.Green() * 587 + themeText.Blue() * 114 > 128 * 1000;
    if (lightText && !SystemIsHighContrast())
    {
        darken(m_optionPages->GetOptionsPage());
        darken(m_optionPages->GetOutputPage());
    }
    // Blue-grey, as the form's gradient.
    m_ribbon->GetArtProvider()->SetColourScheme(wxColour(191, 205, 227), wxColour(255, 223, 114),
                                                wxColour(40, 60, 90));
    m_ribbon->Realize();
    // The bar draws no focus: as a Tab stop it was an invisible one.
    m_ribbon->DisableFocusFromKeyboard();
    const wxBitmap picture = AppButtonBitmap();
    m_appButton = new wxBitmapButton(m_ribbon, ID_APP_BUTTON, picture, wxPoint(4, 3), wxDefaultSize,
                                     wxBORDER_NONE | wxBU_EXACTFIT);
#if defined(__WXMSW__)
    // MSW lets overlapping siblings paint over each other unless told otherwise: the page,
    // which covers the whole bar, must leave the button's rectangle alone (wx keeps no such
    // style for a ribbon page, so it is set on the native window), and the button stays on top.
    for (wxWindow* child : m_ribbon->GetChildren())
    {
        if (child != m_appButton)
        {
            const HWND window = child->GetHWND();
            ::SetWindowLongPtrW(window, GWL_STYLE,
                                ::GetWindowLongPtrW(window, GWL_STYLE) | WS_CLIPSIBLINGS);
        }
    }
    m_appButton->Raise();
#endif
    const wxSize button = m_appButton->GetBestSize();
    m_ribbon->SetTabCtrlMargins(button.x + 8, 0);
    m_ribbon->SetActivePage(static_cast<size_t>(0));
}

void CMainFrame::CreateQuickAccessBar()
{
    // Below the ribbon, holding the exit command as the ribbon's quick access toolbar does.
    m_quickAccess = new wxToolBar(this, ID_QUICK_ACCESS_BAR, wxDefaultPosition, wxDefaultSize,
                                  wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    m_quickAccess->SetToolBitmapSize(wxSize(16, 16));
    m_quickAccess->AddTool(ID_APP_EXIT, texts::kExitTool, ExitBitmap());
    m_quickAccess->Realize();
}

void CMainFrame::InstallAccelerators()
{
    // The clipboard and undo keys become commands that OnEditCommand hands to the focused field,
    // so they keep working there; F6 and Shift+F6 move between panes, and there are none.
    wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, 'N', wxID_NEW},
        {wxACCEL_CTRL, 'O', wxID_OPEN},
        {wxACCEL_CTRL, 'S', wxID_SAVE},
        {wxACCEL_CTRL, 'Z', wxID_UNDO},
        {wxACCEL_CTRL, 'X', wxID_CUT},
        {wxACCEL_CTRL, 'C', wxID_COPY},
        {wxACCEL_CTRL, 'V', wxID_PASTE},
        {wxACCEL_ALT, WXK_BACK, wxID_UNDO},
        {wxACCEL_SHIFT, WXK_DELETE, wxID_CUT},
        {wxACCEL_CTRL, WXK_INSERT, wxID_COPY},
        {wxACCEL_SHIFT, WXK_INSERT, wxID_PASTE},
        {wxACCEL_NORMAL, WXK_F6, ID_NEXT_PANE},
        {wxACCEL_SHIFT, WXK_F6, ID_PREV_PANE},
        {wxACCEL_CTRL, 'L', ID_PREVIEW_CHAPTERS},
        {wxACCEL_NORMAL, WXK_F5, ID_PREVIEW_CHAPTERS},
        {wxACCEL_ALT, 'F', ID_APP_BUTTON},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(entries)), entries));
}

void CMainFrame::EnablePreviewCommand(bool enabled)
{
    m_previewEnabled = enabled;
    if (m_commands != nullptr)
    {
        m_commands->EnableButton(ID_PREVIEW_CHAPTERS, enabled);
    }
}

void CMainFrame::UpdateCaption(const wxString& documentTitle)
{
    SetTitle(documentTitle + texts::kCaptionSeparator + texts::kFrameTitle);
}

void CMainFrame::ShrinkToFit(const wxSize& formSize)
{
    const wxSize area = m_formHost->GetClientSize();
    const wxSize excess(std::max(0, area.x - formSize.x), std::max(0, area.y - formSize.y));
    if (excess.x > 0 || excess.y > 0)
    {
        SetSize(GetSize() - excess);
        Layout();
    }
}

void CMainFrame::FitFormInWorkArea(const wxSize& formSize)
{
    // The client area that shows the whole form below the bars; set first, so that the frame's
    // size around it is the toolkit's own sum (a frame too small to lay out says nothing).
    const int bars = m_ribbon->GetEffectiveMinSize().y + m_quickAccess->GetEffectiveMinSize().y;
    const wxSize needed(formSize.x, formSize.y + bars);
    if (m_formHost->GetClientSize() != formSize)
    {
        SetClientSize(needed);
        Layout();
    }
    const wxSize whole = GetSize();
    const int index = wxDisplay::GetFromWindow(this);
    const wxRect work =
        wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    wxSize minimum = whole;
    minimum.DecTo(work.GetSize());
    SetMinSize(minimum);
    wxRect rect = GetRect();
    wxSize size = rect.GetSize();
    size.IncTo(minimum);
    size.DecTo(work.GetSize());
    rect.SetSize(size);
    // Inside the work area: moved back where it sticks out.
    rect.x = std::max(work.x, std::min(rect.x, work.GetRight() + 1 - rect.width));
    rect.y = std::max(work.y, std::min(rect.y, work.GetBottom() + 1 - rect.height));
    if (rect != GetRect())
    {
        SetSize(rect);
        Layout();
    }
}

void CMainFrame::OnFrameSize(wxSizeEvent& event)
{
    event.Skip();
    // The window manager tells the frame's decorations (title bar, borders) only once it is on
    // the screen, and the frame then grows by them: fitted to a 640×480 work area before, its
    // bottom with the status bar and 取消分割 went off the screen. It is kept inside again.
    if (!IsShown() || IsMaximized() || IsFullScreen() || IsIconized())
    {
        return;
    }
    const int index = wxDisplay::GetFromWindow(this);
    const wxRect work =
        wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    wxRect rect = GetRect();
    if (work.Contains(rect))
    {
        return;
    }
    wxSize minimum = GetMinSize();
    if (minimum.IsFullySpecified() && (minimum.x > work.width || minimum.y > work.height))
    {
        minimum.DecTo(work.GetSize());
        SetMinSize(minimum);
    }
    wxSize size = rect.GetSize();
    size.DecTo(work.GetSize());
    rect.SetSize(size);
    rect.x = std::max(work.x, std::min(rect.x, work.GetRight() + 1 - rect.width));
    rect.y = std::max(work.y, std::min(rect.y, work.GetBottom() + 1 - rect.height));
    if (rect != GetRect())
    {
        CallAfter([this, rect] { SetSize(rect); });
    }
}

void CMainFrame::OnAppButton(wxCommandEvent&)
{
    wxMenu menu(texts::kAppMenuTitle);
    menu.Append(ID_APP_OPTIONS, texts::kOptionsCommand);
    menu.Append(ID_APP_EXIT, texts::kExitCommand);
    const wxRect button = m_appButton->GetRect();
    m_ribbon->PopupMenu(&menu, button.GetBottomLeft());
}

void CMainFrame::OnPaneCommand(wxCommandEvent& event)
{
    // The panes in the order F6 visits them: the form, then each option page of the ribbon
    // (the 开始 page's command has its own keys, Ctrl+L and F5). The pane that holds the focus
    // is found by its window; one that is none of them counts as the form.
    std::vector<wxWindow*> panes{m_formHost};
    if (m_optionPages)
    {
        panes.push_back(m_optionPages->GetOptionsPage());
        panes.push_back(m_optionPages->GetOutputPage());
    }
    std::size_t current = 0;
    for (wxWindow* focus = FindFocus(); focus != nullptr && focus != this;
         focus = focus->GetParent())
    {
        const auto found = std::find(panes.begin(), panes.end(), focus);
        if (found != panes.end())
        {
            current = static_cast<std::size_t>(found - panes.begin());
            break;
        }
    }
    const std::size_t count = panes.size();
    const std::size_t next =
        event.GetId() == ID_NEXT_PANE ? (current + 1) % count : (current + count - 1) % count;
    FocusPane(panes[next]);
}

std::vector<wxWindow*> CMainFrame::KeyboardControls(wxWindow* pane)
{
    // In the order of creation, which is the pages' order from left to right; the ribbon's own
    // windows (panels, button bars) draw no focus and are passed.
    std::vector<wxWindow*> controls;
    const std::function<void(wxWindow*)> collect = [&](wxWindow* window)
    {
        for (wxWindow* child : window->GetChildren())
        {
            if (!child->IsShownOnScreen() || !child->IsEnabled())
            {
                continue;
            }
            if (dynamic_cast<wxRibbonControl*>(child) == nullptr &&
                child->CanAcceptFocusFromKeyboard())
            {
                controls.push_back(child);
            }
            else
            {
                collect(child);
            }
        }
    };
    collect(pane);
    return controls;
}

void CMainFrame::OnCharHook(wxKeyEvent& event)
{
    if (!m_optionPages)
    {
        event.Skip();
        return;
    }
    if (event.AltDown() && !event.ControlDown() && ActivateMnemonic(event.GetKeyCode()))
    {
        return;
    }
    // wx's ribbon panels are no Tab containers: Tab left a page for the form at its first
    // control. Within an option page it now goes round the page's controls.
    if (event.GetKeyCode() != WXK_TAB || event.ControlDown() || event.AltDown())
    {
        event.Skip();
        return;
    }
    wxWindow* focus = FindFocus();
    for (wxWindow* pane : {static_cast<wxWindow*>(m_optionPages->GetOptionsPage()),
                           static_cast<wxWindow*>(m_optionPages->GetOutputPage())})
    {
        const std::vector<wxWindow*> controls = KeyboardControls(pane);
        for (std::size_t i = 0; i < controls.size(); ++i)
        {
            // The focus may be inside a control (the text field of a spin control).
            for (wxWindow* inside = focus; inside != nullptr && inside != pane;
                 inside = inside->GetParent())
            {
                if (inside == controls[i])
                {
                    const std::size_t count = controls.size();
                    controls[event.ShiftDown() ? (i + count - 1) % count : (i + 1) % count]
                        ->SetFocus();
                    return;
                }
            }
        }
    }
    event.Skip();
}

bool CMainFrame::ActivateMnemonic(int key)
{
    if (key > 0x7F || !wxIsalpha(key))
    {
        return false;
    }
    const wxUniChar letter = wxToupper(key);
    // The form's fields and the options of both pages; the letters are unique among them all.
    for (wxWindow* pane : {static_cast<wxWindow*>(m_formHost),
                           static_cast<wxWindow*>(m_optionPages->GetOptionsPage()),
                           static_cast<wxWindow*>(m_optionPages->GetOutputPage())})
    {
        // The labels and ticks of the pane, each with its letter after "&"; a label's control
        // is the one that follows it among its siblings.
        const std::function<wxWindow*(wxWindow*)> find = [&](wxWindow* window) -> wxWindow*
        {
            const wxWindowList& children = window->GetChildren();
            for (auto it = children.begin(); it != children.end(); ++it)
            {
                wxWindow* child = *it;
                const bool label = dynamic_cast<wxStaticText*>(child) != nullptr;
                if (label || dynamic_cast<wxCheckBox*>(child) != nullptr)
                {
                    const wxString text = child->GetLabel();
                    const size_t amp = text.find('&');
                    if (amp != wxString::npos && amp + 1 < text.length() &&
                        wxToupper(text[amp + 1]) == letter)
                    {
                        if (!label)
                        {
                            return child;
                        }
                        for (auto next = std::next(it); next != children.end(); ++next)
                        {
                            if ((*next)->CanAcceptFocusFromKeyboard())
                            {
                                return *next;
                            }
                        }
                    }
                }
                if (wxWindow* found = find(child))
                {
                    return found;
                }
            }
            return nullptr;
        };
        wxWindow* target = find(pane);
        if (target == nullptr)
        {
            continue;
        }
        if (!target->IsEnabled())
        {
            wxBell();
            return true;
        }
        if (auto* page = dynamic_cast<wxRibbonPage*>(pane))
        {
            m_ribbon->SetActivePage(page);
        }
        target->SetFocus();
        // A tick's letter ticks it, as a click does.
        if (auto* tick = dynamic_cast<wxCheckBox*>(target))
        {
            tick->SetValue(!tick->GetValue());
            wxCommandEvent changed(wxEVT_CHECKBOX, tick->GetId());
            changed.SetEventObject(tick);
            changed.SetInt(tick->GetValue() ? 1 : 0);
            tick->HandleWindowEvent(changed);
        }
        return true;
    }
    return false;
}

void CMainFrame::FocusPane(wxWindow* pane)
{
    if (auto* page = dynamic_cast<wxRibbonPage*>(pane))
    {
        m_ribbon->SetActivePage(page);
    }
    const std::vector<wxWindow*> controls = KeyboardControls(pane);
    if (!controls.empty())
    {
        controls.front()->SetFocus();
        return;
    }
    pane->SetFocus();
}

void CMainFrame::OnRibbonButton(wxRibbonButtonBarEvent& event)
{
    // As a menu command, so that the view's handler serves keys and tests alike.
    wxCommandEvent command(wxEVT_MENU, event.GetId());
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void CMainFrame::OnAppExit(wxCommandEvent&)
{
    // The document is never modified, so closing asks nothing.
    Close();
}

void CMainFrame::OnEditCommand(wxCommandEvent& event)
{
    wxTextEntry* field = dynamic_cast<wxTextEntry*>(FindFocus());
    if (field == nullptr)
    {
        return;
    }
    switch (event.GetId())
    {
    case wxID_UNDO:
        if (field->CanUndo())
        {
            field->Undo();
        }
        break;
    case wxID_CUT:
        field->Cut();
        break;
    case wxID_COPY:
        field->Copy();
        break;
    case wxID_PASTE:
        field->Paste();
        break;
    default:
        break;
    }
}
