// The split run's surroundings in the window: its messages become boxes owned by the form.
#include "app/form_run_host.h"

#include "app/message_box.h"
#include "app/string_bridge.h"

#include <wx/defs.h>

namespace velloc::app
{

void FormRunHost::ShowMessage(velloc::MessageKind kind, const std::u16string& text,
                              const std::u16string& caption)
{
    const long icon = kind == velloc::MessageKind::Failure ? wxICON_STOP : wxICON_NONE;
    ShowMessageBox(m_form, ToWx(text), ToWx(caption), icon);
}

} // namespace velloc::app
