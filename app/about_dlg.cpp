// The about box, template IDD_ABOUTBOX.
#include "app/about_dlg.h"

#include "app/app_icons.h"

#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

namespace
{
// The template's client size in dialog units.
const wxSize kAboutDialogUnits(170, 62);
} // namespace

CAboutDlg::CAboutDlg(wxWindow* parent)
{
    if (!wxXmlResource::Get()->LoadDialog(this, parent, "IDD_ABOUTBOX"))
    {
        return;
    }
    SetClientSize(ConvertDialogToPixels(kAboutDialogUnits));
    SetIcons(velloc::app::AppIcons());
    if (auto* icon = XRCCTRL(*this, "IDC_ABOUT_ICON", wxStaticBitmap))
    {
        icon->SetBitmap(velloc::app::AppIconBitmap(32));
    }
    CentreOnParent();
}
