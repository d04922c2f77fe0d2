// The frame's status bar: a line of text, and while a run goes on its progress and a cancel
// button.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/string.h>

class wxButton;
class wxFrame;
class wxGauge;
class wxSizeEvent;
class wxStatusBar;

namespace velloc::app
{

class RunProgressBar
{
public:
    // Gives `frame` its status bar (once) and puts the gauge and the button in it, hidden.
    // `onCancel` is called when the button is pressed. The controls belong to the status bar.
    RunProgressBar(wxFrame* frame, std::function<void()> onCancel);
    ~RunProgressBar();
    RunProgressBar(const RunProgressBar&) = delete;
    RunProgressBar& operator=(const RunProgressBar&) = delete;

    void SetText(const wxString& text);
    wxString GetText() const;

    // Shows the gauge and the button, or hides them and clears the text. `reading`: the run
    // only reads the novel (a preview), and the texts say so.
    void Show(bool show, bool reading = false);
    bool IsShown() const { return m_shown; }

    // `done` of `total` bytes; a total of 0 shows the run as starting.
    void Update(std::uint64_t done, std::uint64_t total);
    // The run has been asked to stop: the button is disabled and the text says so.
    void ShowCancelling();

    wxButton* GetCancelButton() const { return m_cancel; }
    wxGauge* GetGauge() const { return m_gauge; }

private:
    void Place();
    void OnBarSize(wxSizeEvent& event);

    wxStatusBar* m_bar = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_cancel = nullptr;
    bool m_shown = false;
    bool m_cancelling = false;
    bool m_reading = false;
};

// "37%（已处理 740.0 MiB，共 2.0 GiB）" and its parts, for the status text.
wxString FormatByteCount(std::uint64_t bytes);
wxString FormatRunProgress(std::uint64_t done, std::uint64_t total, bool reading = false);

} // namespace velloc::app
