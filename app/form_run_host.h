// The split run's surroundings in the window: its messages become boxes owned by the form.
#pragma once

#include "engine/run/run_host.h"

class wxWindow;

namespace velloc::app
{

class FormRunHost final : public velloc::RunHost
{
public:
    // `form` owns every box of the run; it must outlive the host.
    explicit FormRunHost(wxWindow* form) : m_form(form) {}

    // Completions and refusals show no icon, failures the stop icon. An empty caption shows the
    // application's title.
    void ShowMessage(velloc::MessageKind kind, const std::u16string& text,
                     const std::u16string& caption) override;

private:
    wxWindow* m_form;
};

} // namespace velloc::app
