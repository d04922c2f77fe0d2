// The options page: what a split may do beyond its three settings. Each option is off by default
// and remembered in the settings store.
#pragma once

#include "app/options_store.h"
#include "engine/run/split_settings.h"

#include <wx/dialog.h>

class wxCheckBox;

class COptionsDlg : public wxDialog
{
public:
    // Shows `options` in the page's controls.
    COptionsDlg(wxWindow* parent, const velloc::SplitOptions& options);

    // The options given, with the page's choice as its control gives it.
    velloc::SplitOptions GetOptions() const;

private:
    velloc::SplitOptions m_options;
    wxCheckBox* m_clean = nullptr;

    wxDECLARE_NO_COPY_CLASS(COptionsDlg);
};
