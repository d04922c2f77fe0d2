// The about box, template IDD_ABOUTBOX.
#pragma once

#include <wx/dialog.h>

class CAboutDlg : public wxDialog
{
public:
    explicit CAboutDlg(wxWindow* parent);

private:
    wxDECLARE_NO_COPY_CLASS(CAboutDlg);
};
