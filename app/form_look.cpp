// The application's look on the split form: a banded vertical gradient with a one-pixel border.
#include "app/form_look.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/hyperlink.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include <algorithm>

namespace velloc::app
{
namespace
{

unsigned char Mix(unsigned char from, unsigned char to, int step, int steps)
{
    // Fewer than two steps leave no room for a blend: the top colour alone.
    if (steps <= 1)
    {
        return from;
    }
    // A straight line from `from` at step 0 to `to` at step steps-1: from 200 to 100 over 5 steps,
    // step 2 gives 200 + (-100) * 2 / 4 = 150. Step never passes steps-1, so the value stays
    // between the two and the cast does not wrap.
    const int value = from + (to - from) * step / (steps - 1);
    return static_cast<unsigned char>(value);
}

} // namespace

std::vector<GradientBand> MakeGradientBands(const wxRect& area)
{
    std::vector<GradientBand> bands;
    if (area.width <= 0 || area.height <= 0)
    {
        return bands;
    }
    // A short area gets one band per pixel row: a height of 10 gives at most 10 bands.
    const int count = std::min(kGradientBands, area.height);
    bands.reserve(static_cast<std::size_t>(count));
    for (int band = 0; band < count; ++band)
    {
        // Integer edges so that the bands meet without gaps and the last one ends at the bottom.
        const int top = area.y + area.height * band / count;
        // Height 100 and 3 bands give edges 0, 33, 66 and 100, so the bands are 33, 33 and 34
        // tall.
        const int bottom = area.y + area.height * (band + 1) / count;
        const wxColour colour(Mix(kGradientTop.Red(), kGradientBottom.Red(), band, count),
                              Mix(kGradientTop.Green(), kGradientBottom.Green(), band, count),
                              Mix(kGradientTop.Blue(), kGradientBottom.Blue(), band, count));
        bands.push_back({wxRect(area.x, top, area.width, bottom - top), colour});
    }
    return bands;
}

bool IsHighContrast(const wxColour& light3d, const wxColour& buttonFace,
                    const wxColour& darkShadow3d)
{
    const wxColour white(255, 255, 255);
    const wxColour black(0, 0, 0);
    // Two patterns count: a white 3D light with a black face, or a black dark shadow with a white
    // face.
    return (light3d == white && buttonFace == black) ||
           (darkShadow3d == black && buttonFace == white);
}

bool SystemIsHighContrast()
{
    return IsHighContrast(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT),
                          wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE),
                          wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
}

void PaintFormBackground(wxDC& dc, const wxRect& area, bool highContrast)
{
    // No outline while the fill is drawn; the border comes afterwards with its own pen.
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (highContrast)
    {
        // High contrast drops the gradient for the system's face colour.
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(area);
    }
    else
    {
        for (const GradientBand& band : MakeGradientBands(area))
        {
            dc.SetBrush(wxBrush(band.colour));
            dc.DrawRectangle(band.rect);
        }
    }
    const wxColour border =
        highContrast ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT) : kFormBorder;
    dc.SetPen(wxPen(border, 1));
    // A transparent brush so the border rectangle leaves the fill as it is.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(area);
}

void PaintLabelOnForm(wxDC& dc, const wxStaticText& label, const wxWindow& form, bool highContrast)
{
    // The form's look, shifted so that the label's rectangle shows its own part of it.
    const wxPoint at = label.GetPosition();
    const wxPoint origin = dc.GetDeviceOrigin();
    // Moving the origin back by the label's position puts the form's point (at.x, at.y) at the
    // label's (0, 0): for a label at (40, 12), the form's pixel (40, 12) lands on the label's top
    // left.
    dc.SetDeviceOrigin(origin.x - at.x, origin.y - at.y);
    PaintFormBackground(dc, wxRect(form.GetClientSize()), highContrast);
    // Restored so the text is drawn in the label's own coordinates.
    dc.SetDeviceOrigin(origin.x, origin.y);

    wxString text;
    // FindAccelIndex strips the mnemonic marker and gives its index, which DrawLabel underlines;
    // -1 when there is none.
    int mnemonic = wxControl::FindAccelIndex(label.GetLabel(), &text);
    dc.SetFont(label.GetFont());
    if (label.HasFlag(wxST_ELLIPSIZE_END))
    {
        text = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, label.GetClientSize().x);
        // After ellipsizing the index no longer matches the text, so no underline is drawn.
        mnemonic = -1;
    }
    dc.SetTextForeground(label.IsEnabled() ? label.GetForegroundColour()
                                           : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const long style = label.GetWindowStyleFlag();
    // Centred takes precedence over right; a label with neither flag is drawn on the left.
    const int horizontal = (style & wxALIGN_CENTRE_HORIZONTAL) != 0 ? wxALIGN_CENTRE_HORIZONTAL
                           : (style & wxALIGN_RIGHT) != 0           ? wxALIGN_RIGHT
                                                                    : wxALIGN_LEFT;
    dc.DrawLabel(text, wxRect(label.GetClientSize()), horizontal | wxALIGN_TOP, mnemonic);
}

void ShowFormLookBehindLabels(wxWindow& form)
{
#if defined(__WXMSW__)
    for (wxWindow* child : form.GetChildren())
    {
        if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child))
        {
            // The native link fills its box with one colour: the form's at the link's middle
            // (the gradient changes by a step or two over the link's height).
            const int middle = link->GetPosition().y + link->GetSize().y / 2;
            // Bands do not overlap, so only the one holding the middle row sets the colour.
            for (const GradientBand& band : MakeGradientBands(wxRect(form.GetClientSize())))
            {
                if (band.rect.Contains(band.rect.x, middle))
                {
                    link->SetBackgroundColour(band.colour);
                }
            }
            continue;
        }
        auto* label = dynamic_cast<wxStaticText*>(child);
        if (label == nullptr)
        {
            continue;
        }
        // The paint handler covers the whole label, so wx does not erase it first.
        label->SetBackgroundStyle(wxBG_STYLE_PAINT);
        // The handler holds the form by reference; the labels are the form's children.
        label->Bind(wxEVT_PAINT,
                    [label, &form](wxPaintEvent&)
                    {
                        wxPaintDC dc(label);
                        // High contrast is checked at each paint, so a scheme change shows on the
                        // next repaint.
                        PaintLabelOnForm(dc, *label, form, SystemIsHighContrast());
                    });
    }
    // The gradient stretches with the form, so each label's slice changes and must be painted
    // again.
    form.Bind(wxEVT_SIZE,
              [&form](wxSizeEvent& event)
              {
                  for (wxWindow* child : form.GetChildren())
                  {
                      if (dynamic_cast<wxStaticText*>(child) != nullptr)
                      {
                          child->Refresh();
                      }
                  }
                  // Skipped on so the form's own size handling, its layout, still runs.
                  event.Skip();
              });
#else
    (void)form;
#endif
}

} // namespace velloc::app
