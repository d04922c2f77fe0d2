// The desktop window's entry point.
#include "app/velloc_app.h"

wxIMPLEMENT_APP(CVellocApp);
