// Opening a web page, in a given browser program or in the system's default browser.
#pragma once

#include <wx/string.h>

namespace velloc::app
{

// Starts `browserProgram` with `url` as its one and only argument (no shell sees the address), or
// the system's default browser when `browserProgram` is empty. Does not wait for the browser.
// Returns the text of the box that reports a failure: the program's path and the reason (a
// program name without a folder is looked for on PATH first), or empty when the browser started.
wxString OpenWebPage(const wxString& browserProgram, const wxString& url);

} // namespace velloc::app
