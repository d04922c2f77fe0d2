// The desktop window's entry point.
#include "app/velloc_app.h"

#if defined(__WXMSW__)
wxIMPLEMENT_APP(CVellocApp);
#else
#include "app/start_options.h"

#include <iostream>

wxIMPLEMENT_APP_NO_MAIN(CVellocApp);

int main(int argc, char** argv)
{
    // Answered before the toolkit starts, which needs a display.
    if (const std::optional<int> code = velloc::app::AnswerWithoutWindow(argc, argv, std::cout))
    {
        return *code;
    }
    return wxEntry(argc, argv);
}
#endif
