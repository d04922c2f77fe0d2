// The window's pictures, drawn for this program (res/icons/make_icons.py).
#include "app/app_icons.h"

#include <wx/icon.h>

#include "res/icons/app_button_26.xpm"
#include "res/icons/exit_16.xpm"
#include "res/icons/microblog_16.xpm"
#include "res/icons/microblog_32.xpm"
#include "res/icons/velloc_16.xpm"
#include "res/icons/velloc_32.xpm"
#include "res/icons/velloc_48.xpm"

namespace velloc::app
{

// Returns the smallest drawn picture that is at least the requested size: 16 or less gives the
// 16-pixel one, 17 to 32 the 32-pixel one, anything larger the 48-pixel one; a request for 24 gets
// the 32-pixel picture.
wxBitmap AppIconBitmap(int size)
{
    if (size <= 16)
    {
        return wxBitmap(velloc_16_xpm);
    }
    return size <= 32 ? wxBitmap(velloc_32_xpm) : wxBitmap(velloc_48_xpm);
}

wxIconBundle AppIcons()
{
    wxIconBundle icons;
    // One icon per drawn size, each from the picture of exactly that size.
    for (const int size : {16, 32, 48})
    {
        wxIcon icon;
        icon.CopyFromBitmap(AppIconBitmap(size));
        icons.AddIcon(icon);
    }
    return icons;
}

wxBitmap AppButtonBitmap()
{
    return wxBitmap(app_button_26_xpm);
}

wxBitmap MicroblogBitmap(int size)
{
    // Any size above 16 gives the 32-pixel picture.
    return size <= 16 ? wxBitmap(microblog_16_xpm) : wxBitmap(microblog_32_xpm);
}

wxBitmap ExitBitmap()
{
    return wxBitmap(exit_16_xpm);
}

} // namespace velloc::app
