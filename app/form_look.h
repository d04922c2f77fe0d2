// The application's look on the split form: a banded vertical gradient with a one-pixel border.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <vector>

class wxDC;
class wxStaticText;
class wxWindow;

namespace velloc::app
{

inline const wxColour kGradientBottom(196, 202, 217);
inline const wxColour kGradientTop(218, 224, 239);
inline const wxColour kFormBorder(145, 153, 172);
inline constexpr int kGradientBands = 64;
// The texts on the gradient: dark whatever the theme's text colour is, since the gradient is
// light in every theme (high contrast aside, where the theme's own colours are used).
inline const wxColour kFormText(24, 28, 38);
inline const wxColour kFormLink(0, 64, 160);
inline const wxColour kFormVisitedLink(96, 32, 128);

// One horizontal band of the gradient, in the rectangle's coordinates.
struct GradientBand
{
    wxRect rect;
    wxColour colour;
};

// Cuts `area` into kGradientBands horizontal bands (fewer when it is lower than that, none when
// it is empty) that cover it exactly, the first at the top in kGradientTop, the last at the
// bottom in kGradientBottom, the colours in between evenly spaced.
std::vector<GradientBand> MakeGradientBands(const wxRect& area);

// The system's colours count as high contrast when the 3-D light colour is white and the button
// face black, or when the 3-D dark shadow is black and the button face white.
bool IsHighContrast(const wxColour& light3d, const wxColour& buttonFace,
                    const wxColour& darkShadow3d);
bool SystemIsHighContrast();

// Paints `area` in the look: the gradient and the border, or under high contrast a plain fill in
// the button face colour with a border in the window-text colour.
void PaintFormBackground(wxDC& dc, const wxRect& area, bool highContrast);

// Paints `label` as it stands on `form`: the form's look for the label's rectangle (as
// PaintFormBackground paints the form's whole client area), then the label's text, its
// mnemonic underlined, in the label's font, colour and alignment.
void PaintLabelOnForm(wxDC& dc, const wxStaticText& label, const wxWindow& form, bool highContrast);

// Makes the static texts on `form` show the form's look behind them. GTK draws them without a
// background of their own, so there this does nothing. On MSW a static text is a native control
// that fills its rectangle with the dialog colour first, an opaque box over the gradient: there
// each label paints itself with PaintLabelOnForm, and is painted again when the form's size (and
// so its gradient) changes. Call once the labels have their texts and places.
void ShowFormLookBehindLabels(wxWindow& form);

} // namespace velloc::app
