// Wrapping of the form's word-wrapping labels to their template width.
#include "app/label_wrap.h"

#include <wx/tokenzr.h>

#include <iterator>

namespace velloc::app
{
namespace
{

// Latin letters and digits, and the marks of a mnemonic such as "(&P)", which moves whole.
bool IsWordCharacter(wxUniChar ch)
{
    if (!ch.IsAscii())
    {
        return false;
    }
    const char c = ch.GetValue() <= 0x7F ? static_cast<char>(ch.GetValue()) : '\0';
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '(' ||
           c == ')' || c == '&';
}

// The text as the label shows it: a mnemonic's "&" takes no room ("&&" shows one).
wxString Shown(const wxString& text)
{
    wxString shown;
    for (auto it = text.begin(); it != text.end(); ++it)
    {
        if (*it == '&' && std::next(it) != text.end())
        {
            ++it;
        }
        shown += *it;
    }
    return shown;
}

wxString WrapLine(const wxString& line, int width,
                  const std::function<int(const wxString&)>& measure)
{
    wxString result;
    wxString current;
    for (const wxUniChar ch : line)
    {
        const wxString candidate = current + ch;
        if (current.empty() || measure(Shown(candidate)) <= width)
        {
            current = candidate;
            continue;
        }
        // Move a Latin word that is being cut to the next line, unless it is all the line holds.
        std::size_t breakAt = current.length();
        if (IsWordCharacter(ch))
        {
            while (breakAt > 0 && IsWordCharacter(current[breakAt - 1]))
            {
                --breakAt;
            }
            if (breakAt == 0)
            {
                breakAt = current.length();
            }
        }
        result += current.Left(breakAt) + '\n';
        current = current.Mid(breakAt) + ch;
    }
    return result + current;
}

} // namespace

wxString WrapLabelText(const wxString& text, int width,
                       const std::function<int(const wxString&)>& measure)
{
    wxString result;
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    bool first = true;
    while (lines.HasMoreTokens())
    {
        if (!first)
        {
            result += '\n';
        }
        first = false;
        result += WrapLine(lines.GetNextToken(), width, measure);
    }
    return result;
}

} // namespace velloc::app
