// The one place where the window shows a message box.
#include "app/message_box.h"

#include "app/ui_texts.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

namespace velloc::app
{
namespace
{

// The width of `text` in the font a box shows its message in: the toolkit's bold, larger primary
// text is allowed for by measuring in a bold font a fifth larger than the normal one.
int MeasureBoxText(wxWindow* owner, const wxString& text)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    font.MakeBold();
    wxWindow* window = owner != nullptr ? owner : wxTheApp->GetTopWindow();
    if (window == nullptr)
    {
        return static_cast<int>(text.length()) * 12;
    }
    wxClientDC dc(window);
    dc.SetFont(font);
    return dc.GetTextExtent(text).x;
}

wxString ShortenInTheMiddle(const wxString& line, int maxWidth,
                            const std::function<int(const wxString&)>& measure)
{
    const wxString ellipsis = L"…";
    // Keep as many characters as fit, half from each end.
    size_t low = 0;
    size_t high = line.length();
    while (low < high)
    {
        const size_t keep = (low + high + 1) / 2;
        const wxString candidate = line.Left((keep + 1) / 2) + ellipsis + line.Right(keep / 2);
        if (measure(candidate) <= maxWidth)
        {
            low = keep;
        }
        else
        {
            high = keep - 1;
        }
    }
    return line.Left((low + 1) / 2) + ellipsis + line.Right(low / 2);
}

} // namespace

namespace
{

bool EndsPathToken(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == L'\u3000' || c == L'：' || c == L'，' || c == L'。' ||
           c == '"' || c == L'“' || c == L'”' || c == L'（' || c == L'）' || c == '(' || c == ')';
}

// Where the path in `line` stands: from the start of the word that holds its first separator to
// the end of the word that holds its last one; false when the line holds none.
bool FindPath(const wxString& line, size_t& begin, size_t& end)
{
    const size_t first = line.find_first_of(L"/\\");
    if (first == wxString::npos)
    {
        return false;
    }
    begin = first;
    while (begin > 0 && !EndsPathToken(line[begin - 1]))
    {
        --begin;
    }
    end = line.find_last_of(L"/\\") + 1;
    while (end < line.length() && !EndsPathToken(line[end]))
    {
        ++end;
    }
    return true;
}

// A line too wide: its path is shortened and what stands around it (a reason, a position)
// kept whole; a line without a path, or whose other words alone are too wide, in its middle.
wxString FitLine(const wxString& line, int maxWidth,
                 const std::function<int(const wxString&)>& measure)
{
    size_t begin = 0;
    size_t end = 0;
    if (FindPath(line, begin, end))
    {
        const wxString before = line.Left(begin);
        const wxString after = line.Mid(end);
        const int room = maxWidth - measure(before) - measure(after);
        if (room >= measure(L"…") + measure(L"/ab"))
        {
            return before + ShortenInTheMiddle(line.Mid(begin, end - begin), room, measure) + after;
        }
    }
    return ShortenInTheMiddle(line, maxWidth, measure);
}

} // namespace

wxString FitLinesToWidth(const wxString& text, int maxWidth,
                         const std::function<int(const wxString&)>& measure)
{
    wxString fitted;
    bool changed = false;
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    bool first = true;
    while (lines.HasMoreTokens())
    {
        wxString line = lines.GetNextToken();
        if (measure(line) > maxWidth)
        {
            line = FitLine(line, maxWidth, measure);
            changed = true;
        }
        if (!first)
        {
            fitted += '\n';
        }
        fitted += line;
        first = false;
    }
    return changed ? fitted : text;
}

int MessageBoxLineWidth(wxWindow* owner)
{
    int index = owner != nullptr ? wxDisplay::GetFromWindow(owner) : wxNOT_FOUND;
    const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
    // Room is left for the icon and the box's margins.
    return display.GetClientArea().width * 3 / 4 - 96;
}

namespace
{

// The box of ShowMessageBox, with the action's button when `actionLabel` is not empty (then
// wxYES stands for the action and wxNO for OK). Returns what the box answered, after copying the
// whole text for its help button.
int ShowBox(wxWindow* owner, const wxString& text, const wxString& caption, long iconStyle,
            const wxString& actionLabel)
{
    const wxString title = caption.empty() ? wxString(texts::kAppTitle) : caption;
    const wxString shown =
        FitLinesToWidth(text, MessageBoxLineWidth(owner),
                        [owner](const wxString& line) { return MeasureBoxText(owner, line); });
    const bool shortened = shown != text;
    const long buttons = actionLabel.empty() ? wxOK : wxYES_NO | wxNO_DEFAULT;
    wxMessageDialog box(owner, shown, title,
                        buttons | (shortened ? wxHELP : 0) | wxCENTRE | iconStyle);
    // Set by hand: the toolkit's own button would follow the locale ("OK" under C).
    if (actionLabel.empty())
    {
        box.SetOKLabel(texts::kOkButton);
    }
    else
    {
        box.SetYesNoLabels(actionLabel, texts::kOkButton);
    }
    if (shortened)
    {
        box.SetHelpLabel(texts::kCopyFullText);
    }
    const int answer = box.ShowModal();
    if (answer == wxID_HELP && wxTheClipboard->Open())
    {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Flush();
        wxTheClipboard->Close();
    }
    return answer;
}

} // namespace

void ShowMessageBox(wxWindow* owner, const wxString& text, const wxString& caption, long iconStyle)
{
    ShowBox(owner, text, caption, iconStyle, wxString());
}

bool ShowMessageBoxWithAction(wxWindow* owner, const wxString& text, const wxString& caption,
                              long iconStyle, const wxString& actionLabel)
{
    return ShowBox(owner, text, caption, iconStyle, actionLabel) == wxID_YES;
}

bool AskYesNo(wxWindow* owner, const wxString& text, const wxString& yesLabel,
              const wxString& noLabel)
{
    wxMessageDialog box(owner, text, texts::kAppTitle,
                        wxYES_NO | wxNO_DEFAULT | wxCENTRE | wxICON_QUESTION);
    box.SetYesNoLabels(yesLabel, noLabel);
    return box.ShowModal() == wxID_YES;
}

} // namespace velloc::app
