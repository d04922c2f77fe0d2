// The one conversion between wx's strings and the engine's UTF-16 strings.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

namespace velloc::app
{

// UTF-16 to wxString. A surrogate that is not part of a pair becomes U+FFFD, so the conversion
// never fails and never drops the rest of the text (a file name may hold anything).
wxString ToWx(std::u16string_view text);

// wxString to UTF-16. Characters beyond the BMP become surrogate pairs.
std::u16string ToU16(const wxString& text);

} // namespace velloc::app
