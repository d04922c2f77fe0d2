// The window's pictures, drawn for this program (res/icons/make_icons.py).
#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

namespace velloc::app
{

wxIconBundle AppIcons();            // the application icon at 16, 32 and 48 pixels
wxBitmap AppIconBitmap(int size);   // one of them, size 16, 32 or 48
wxBitmap AppButtonBitmap();         // the application button, 26 x 26
wxBitmap MicroblogBitmap(int size); // the microblog button's icon, size 16 or 32
wxBitmap ExitBitmap();              // the exit tool of the quick access strip, 16 x 16

} // namespace velloc::app
