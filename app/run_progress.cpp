// The frame's status bar with the run's progress.
#include "app/run_progress.h"

#include "app/resource.h"
#include "app/ui_texts.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/statusbr.h>

#include <algorithm>

namespace velloc::app
{
namespace
{

// The gauge counts in thousandths: a byte count does not fit a gauge's int range.
constexpr int kGaugeRange = 1000;

// Field widths in pixels: the text takes the rest.
constexpr int kGaugeWidth = 180;
constexpr int kButtonWidth = 100;

} // namespace

// Picks the unit by binary thresholds: below 1024 it prints whole bytes, otherwise one decimal
// (two for GiB). For example, 1536 bytes gives "1.5 KiB" and 3221225472 bytes gives "3.00 GiB".
wxString FormatByteCount(std::uint64_t bytes)
{
    const double value = static_cast<double>(bytes);
    if (bytes < 1024)
    {
        return wxString::Format(L"%llu 字节", static_cast<unsigned long long>(bytes));
    }
    if (bytes < 1024 * 1024)
    {
        return wxString::Format("%.1f KiB", value / 1024);
    }
    // The unsigned long long literal keeps this bound in 64-bit unsigned arithmetic, like `bytes`.
    if (bytes < 1024ull * 1024 * 1024)
    {
        return wxString::Format("%.1f MiB", value / (1024.0 * 1024));
    }
    return wxString::Format("%.2f GiB", value / (1024.0 * 1024 * 1024));
}

wxString FormatRunProgress(std::uint64_t done, std::uint64_t total, bool reading)
{
    // A total of 0 means the run has not scanned its first block yet; returning here also keeps
    // the division below from dividing by zero.
    if (total == 0)
    {
        return reading ? texts::kReadStarting : texts::kRunStarting;
    }
    // A novel that grows during the run may pass its first size: never more than 100 %.
    const std::uint64_t shown = std::min(done, total);
    // Integer division truncates: 1500 of 4000 bytes gives 37, and 3999 of 4000 gives 99, so 100
    // shows only when done reaches total.
    const int percent = static_cast<int>(shown * 100 / total);
    return wxString::Format(reading ? texts::kReadProgress : texts::kRunProgress, percent,
                            FormatByteCount(shown), FormatByteCount(total));
}

RunProgressBar::RunProgressBar(wxFrame* frame, std::function<void()> onCancel)
{
    m_bar = frame->GetStatusBar();
    // An existing status bar is reused; only a frame without one gets a new bar with three fields.
    if (m_bar == nullptr)
    {
        m_bar = frame->CreateStatusBar(3, wxSTB_DEFAULT_STYLE, ID_STATUS_BAR);
    }
    // Field 0 holds the text and takes the rest of the width (-1), field 1 the gauge and field 2
    // the button; Place relies on these indices.
    const int widths[] = {-1, kGaugeWidth, kButtonWidth};
    m_bar->SetFieldsCount(3, widths);
    m_gauge = new wxGauge(m_bar, ID_RUN_GAUGE, kGaugeRange, wxDefaultPosition, wxDefaultSize,
                          wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_cancel = new wxButton(m_bar, ID_RUN_CANCEL_BUTTON, texts::kRunCancelButton, wxDefaultPosition,
                            wxDefaultSize, wxBU_EXACTFIT);
    m_gauge->Hide();
    m_cancel->Hide();
    // The callback is moved into the binding and runs on each click until ShowCancelling disables
    // the button.
    m_cancel->Bind(wxEVT_BUTTON, [onCancel = std::move(onCancel)](wxCommandEvent&) { onCancel(); });
    // Keeps the gauge and button on their fields as the bar resizes; the destructor unbinds it so
    // no event reaches a destroyed object.
    m_bar->Bind(wxEVT_SIZE, &RunProgressBar::OnBarSize, this);
    Place();
}

RunProgressBar::~RunProgressBar()
{
    // The status bar may already be gone with its frame; otherwise the controls go with this.
    if (m_bar != nullptr)
    {
        m_bar->Unbind(wxEVT_SIZE, &RunProgressBar::OnBarSize, this);
        m_gauge->Destroy();
        m_cancel->Destroy();
        m_bar->SetStatusText(wxString(), 0);
    }
}

void RunProgressBar::SetText(const wxString& text)
{
    m_bar->SetStatusText(text, 0);
}

wxString RunProgressBar::GetText() const
{
    return m_bar->GetStatusText(0);
}

void RunProgressBar::Show(bool show, bool reading)
{
    // Each Show resets the cancelling state, the gauge and the button, so a new run never starts
    // in the look of the last one's cancel.
    m_shown = show;
    m_reading = show && reading;
    m_cancel->SetLabel(m_reading ? texts::kReadCancelButton : texts::kRunCancelButton);
    m_cancelling = false;
    m_gauge->SetValue(0);
    m_cancel->Enable();
    m_gauge->Show(show);
    m_cancel->Show(show);
    SetText(show ? FormatRunProgress(0, 0, m_reading) : wxString());
    Place();
}

void RunProgressBar::Update(std::uint64_t done, std::uint64_t total)
{
    // After ShowCancelling, progress is ignored so the cancelling text stays until the next Show.
    if (!m_shown || m_cancelling)
    {
        return;
    }
    if (total > 0)
    {
        const std::uint64_t shown = std::min(done, total);
        // Scales to thousandths: 500 of 2000 bytes sets 250 of 1000.
        m_gauge->SetValue(static_cast<int>(shown * kGaugeRange / total));
    }
    SetText(FormatRunProgress(done, total, m_reading));
}

void RunProgressBar::ShowCancelling()
{
    m_cancelling = true;
    m_cancel->Disable();
    SetText(m_reading ? texts::kReadCancelling : texts::kRunCancelling);
}

void RunProgressBar::Place()
{
    wxRect field;
    // A field that cannot be measured leaves its control where it is.
    if (m_bar->GetFieldRect(1, field))
    {
        m_gauge->SetSize(field.Deflate(1, 2));
    }
    if (m_bar->GetFieldRect(2, field))
    {
        m_cancel->SetSize(field);
    }
}

void RunProgressBar::OnBarSize(wxSizeEvent& event)
{
    Place();
    // Skip lets the status bar's own size handling run as well.
    event.Skip();
}

} // namespace velloc::app
