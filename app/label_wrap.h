// Wrapping of the form's word-wrapping labels to their template width.
//
// wx wraps only at spaces, and a Chinese label has none; these labels must wrap between any two
// Chinese characters as the native word-wrapping static text does.
#pragma once

#include <wx/string.h>

#include <functional>

namespace velloc::app
{

// Breaks every line of `text` so that none is wider than `width` as `measure` gives it. A line is
// broken before the character that would overflow, except inside a run of Latin letters or
// digits (with a mnemonic such as "(&P)"), which moves whole to the next line when it does not
// start the line; a mnemonic's "&" takes no room. Existing line breaks stay; a line always keeps
// at least one character.
wxString WrapLabelText(const wxString& text, int width,
                       const std::function<int(const wxString&)>& measure);

} // namespace velloc::app
