// The one place where the window shows a message box.
#include "app/message_box.h"

#include "app/ui_texts.h"

#include <wx/msgdlg.h>

namespace velloc::app
{

void ShowMessageBox(wxWindow* owner, const wxString& text, const wxString& caption, long iconStyle)
{
    const wxString title = caption.empty() ? wxString(texts::kAppTitle) : caption;
    wxMessageDialog box(owner, text, title, wxOK | wxCENTRE | iconStyle);
    box.ShowModal();
}

} // namespace velloc::app
