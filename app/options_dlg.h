// The options page: what a split may do beyond its three settings. Each option is off by default
// and remembered in the settings store.
#pragma once

#include "engine/run/split_settings.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxConfigBase;

class COptionsDlg : public wxDialog
{
public:
    // Shows `options` in the page's controls.
    COptionsDlg(wxWindow* parent, const velloc::SplitOptions& options);

    // The options as the controls give them.
    velloc::SplitOptions GetOptions() const;

private:
    wxCheckBox* m_clean = nullptr;

    wxDECLARE_NO_COPY_CLASS(COptionsDlg);
};

namespace velloc::app
{

// Keys, under [Options]: Clean (0 or 1, default 0) removes an earlier split's chapter files first.
inline constexpr wchar_t kCleanOptionKey[] = L"/Options/Clean";

velloc::SplitOptions ReadSplitOptions(const wxConfigBase& config);
void WriteSplitOptions(wxConfigBase& config, const velloc::SplitOptions& options);

} // namespace velloc::app
