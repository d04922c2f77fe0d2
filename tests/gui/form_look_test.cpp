// The form's painted look: the banded gradient, the border, the high-contrast fallback.
#include "app/form_look.h"
#include "app/preview_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace
{

using namespace velloc::app;

TEST(FormLookTest, SixtyFourBandsCoverTheAreaFromTopColourToBottomColour)
{
    const wxRect area(0, 0, 325, 430);
    const std::vector<GradientBand> bands = MakeGradientBands(area);
    ASSERT_EQ(bands.size(), 64u);
    EXPECT_EQ(bands.front().colour, kGradientTop);
    EXPECT_EQ(bands.back().colour, kGradientBottom);
    int next = area.y;
    for (const GradientBand& band : bands)
    {
        EXPECT_EQ(band.rect.y, next) << "bands must meet without a gap";
        EXPECT_EQ(band.rect.width, area.width);
        next = band.rect.GetBottom() + 1;
    }
    EXPECT_EQ(next, area.GetBottom() + 1);
    // Colours darken monotonically downwards.
    for (std::size_t i = 1; i < bands.size(); ++i)
    {
        EXPECT_LE(bands[i].colour.Red(), bands[i - 1].colour.Red());
    }
}

TEST(FormLookTest, LowAreaGetsOneBandPerRowAndEmptyAreaNone)
{
    EXPECT_EQ(MakeGradientBands(wxRect(0, 0, 50, 10)).size(), 10u);
    EXPECT_TRUE(MakeGradientBands(wxRect(0, 0, 0, 100)).empty());
}

TEST(FormLookTest, HighContrastIsTheSystemColourTest)
{
    const wxColour white(255, 255, 255), black(0, 0, 0), grey(192, 192, 192);
    EXPECT_TRUE(IsHighContrast(white, black, grey));
    EXPECT_TRUE(IsHighContrast(grey, white, black));
    EXPECT_FALSE(IsHighContrast(white, grey, black));
    EXPECT_FALSE(IsHighContrast(grey, grey, grey));
}

wxImage Paint(bool highContrast)
{
    wxBitmap bitmap(100, 200, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        PaintFormBackground(dc, wxRect(0, 0, 100, 200), highContrast);
    }
    return bitmap.ConvertToImage();
}

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(FormLookTest, PaintingDrawsGradientInsideAOnePixelBorder)
{
    const wxImage image = Paint(false);
    EXPECT_EQ(At(image, 0, 100), kFormBorder);
    EXPECT_EQ(At(image, 99, 100), kFormBorder);
    EXPECT_EQ(At(image, 50, 0), kFormBorder);
    EXPECT_EQ(At(image, 50, 199), kFormBorder);
    EXPECT_EQ(At(image, 50, 1), kGradientTop);
    EXPECT_EQ(At(image, 50, 198), kGradientBottom);
}

TEST(FormLookTest, HighContrastPaintsOnePlainColour)
{
    const wxImage image = Paint(true);
    EXPECT_EQ(At(image, 50, 1), At(image, 50, 198));
    EXPECT_NE(At(image, 50, 1), kGradientTop);
}

// How a label paints itself where the platform's own label would fill its box with the dialog
// colour (MSW): the form's gradient as it runs at the label's place on the form, and the text.
TEST(FormLookTest, LabelPaintsTheFormsGradientAtItsPlaceThenItsText)
{
    wxFrame frame(nullptr, wxID_ANY, "form");
    wxPanel form(&frame, wxID_ANY, wxDefaultPosition, wxSize(200, 400));
    const wxPoint at(20, 300);
    auto* label = new wxStaticText(&form, wxID_ANY, "&Mm", at, wxSize(60, 30), wxST_NO_AUTORESIZE);
    label->SetForegroundColour(*wxBLACK);
    wxBitmap bitmap(60, 30, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        PaintLabelOnForm(dc, *label, form, false);
    }
    const wxImage image = bitmap.ConvertToImage();
    const auto formColourAt = [&form](int y)
    {
        for (const GradientBand& band : MakeGradientBands(wxRect(form.GetClientSize())))
        {
            if (band.rect.Contains(0, y))
            {
                return band.colour;
            }
        }
        return wxColour();
    };
    // The text is short and left-aligned: the right end shows the form, row by row.
    EXPECT_EQ(At(image, 59, 0), formColourAt(at.y));
    EXPECT_EQ(At(image, 59, 29), formColourAt(at.y + 29));
    EXPECT_NE(formColourAt(at.y), formColourAt(0)) << "the label's part, not the form's top";
    int dark = 0;
    int red = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            dark += image.GetRed(x, y) < 100 ? 1 : 0;
            red += At(image, x, y) == *wxRED ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 0) << "the text was drawn";
    EXPECT_EQ(red, 0) << "every pixel was painted";
}

} // namespace

namespace
{

using namespace velloc::app;

// WCAG's contrast ratio of two sRGB colours.
double Luminance(unsigned char r, unsigned char g, unsigned char b)
{
    const auto linear = [](unsigned char value)
    {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(const wxColour& a, const wxColour& b)
{
    const double la = Luminance(a.Red(), a.Green(), a.Blue());
    const double lb = Luminance(b.Red(), b.Green(), b.Blue());
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour Of(const unsigned char (&rgb)[3])
{
    return wxColour(rgb[0], rgb[1], rgb[2]);
}

// Every text colour the code sets on a background it sets reads at WCAG AA (4.5:1) whatever
// the theme: the form's labels and link on both ends of its gradient, the preview's marked rows.
TEST(FormLookTest, TextColoursReachAaContrastOnTheirBackgrounds)
{
    const struct
    {
        const char* what;
        wxColour text;
        wxColour background;
    } cases[] = {
        {"label on the gradient's top", kFormText, kGradientTop},
        {"label on the gradient's bottom", kFormText, kGradientBottom},
        {"link on the gradient's bottom", kFormLink, kGradientBottom},
        {"visited link on the gradient's bottom", kFormVisitedLink, kGradientBottom},
        {"suspect row", Of(kSuspectRowColours.text), Of(kSuspectRowColours.background)},
        {"ticked row", Of(kTickedRowColours.text), Of(kTickedRowColours.background)},
    };
    for (const auto& c : cases)
    {
        EXPECT_GE(Contrast(c.text, c.background), 4.5) << c.what;
    }
    // The measure itself: black on white is 21:1, a colour on itself 1:1.
    EXPECT_NEAR(Contrast(*wxBLACK, *wxWHITE), 21.0, 1e-9);
    EXPECT_NEAR(Contrast(kFormText, kFormText), 1.0, 1e-9);
}

} // namespace
