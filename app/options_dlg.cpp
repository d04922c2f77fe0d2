// The options page.
#include "app/options_dlg.h"

#include "app/resource.h"
#include "app/ui_texts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// Built in code: the clean tick starts at `options.clean` with its note indented below it, OK and
// Cancel come from a standard button sizer that places them in the platform's order, and
// SetSizerAndFit sizes the dialog to its content before it is centred.
COptionsDlg::COptionsDlg(wxWindow* parent, const velloc::SplitOptions& options)
    : wxDialog(parent, IDD_OPTIONS, velloc::app::texts::kOptionsTitle), m_options(options)
{
    namespace texts = velloc::app::texts;
    auto* layout = new wxBoxSizer(wxVERTICAL);
    m_clean = new wxCheckBox(this, IDC_CLEAN_OPTION, texts::kCleanOption);
    m_clean->SetValue(options.clean);
    layout->Add(m_clean, wxSizerFlags().Border(wxALL, 12));
    auto* note = new wxStaticText(this, wxID_ANY, texts::kCleanOptionNote);
    layout->Add(note, wxSizerFlags().Border(wxLEFT | wxRIGHT, 32));
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, texts::kOkButton));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, texts::kCancelButton));
    buttons->Realize();
    layout->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 12));
    SetSizerAndFit(layout);
    CentreOnParent();
}

// Starts from the copy kept at construction, so every option other than clean passes through
// unchanged.
velloc::SplitOptions COptionsDlg::GetOptions() const
{
    velloc::SplitOptions options = m_options;
    options.clean = m_clean->GetValue();
    return options;
}
