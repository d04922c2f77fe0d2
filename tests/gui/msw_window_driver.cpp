// Drives the running window on Windows (under Wine in CI) through the messages its controls
// send, as a user's clicks would: scripts/check-windows uses it to split through the window and
// to close it each way a user can.
//
//   msw_window_driver split PATH          types PATH into the novel's field, presses 准备好了,
//                                         prints the text of the box that reports the run and
//                                         closes the box
//   msw_window_driver wait                waits for the main window to appear
//   msw_window_driver field               prints the text of the novel's field
//   msw_window_driver app-menu            presses the application button, waits for its menu
//                                         and closes the menu with Escape
//   msw_window_driver close exit|caption  sends the exit command, or the caption button's close
//
// Exit status 0 when every step was seen to happen, 1 otherwise (with the reason on stderr).
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

namespace
{

// Control and command numbers of app/resource.h.
constexpr int kSourcePathEdit = 1038;
constexpr int kReadyButton = 1039;
constexpr int kAppButton = 1202;
constexpr int kAppExit = 1302;
constexpr wchar_t kCaptionEnd[] = L" - Ondrel";

struct Search
{
    DWORD process = 0;
    const wchar_t* className = nullptr; // or nothing: the main frame, by its caption
    HWND found = nullptr;
};

// A top-level window's caption, as the system keeps it.
std::wstring CaptionOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The text a control holds, asked of the window itself. GetWindowText would not do for a control
// of another process: it answers from the caption the system keeps, which an edit control's
// typed or set text never reaches (the field would always read empty).
std::wstring TextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
    {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
    {
        return {};
    }
    text.resize(static_cast<std::size_t>(copied) < text.size() ? copied : text.size() - 1);
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (!IsWindowVisible(window) || (search->process != 0 && process != search->process))
    {
        return TRUE;
    }
    if (search->className != nullptr)
    {
        if (ClassOf(window) != search->className)
        {
            return TRUE;
        }
    }
    else
    {
        const std::wstring caption = CaptionOf(window);
        const std::size_t end = sizeof kCaptionEnd / sizeof kCaptionEnd[0] - 1;
        if (caption.size() < end || caption.compare(caption.size() - end, end, kCaptionEnd) != 0)
        {
            return TRUE;
        }
    }
    search->found = window;
    return FALSE;
}

// Waits up to `seconds` for a visible top-level window (of the class, or the main frame).
HWND WaitForTopLevel(DWORD process, const wchar_t* className, double seconds)
{
    for (int tries = 0; tries < seconds * 10; ++tries)
    {
        Search search{process, className, nullptr};
        EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr)
        {
            return search.found;
        }
        Sleep(100);
    }
    return nullptr;
}

struct ChildSearch
{
    int id;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<ChildSearch*>(data);
    if (GetDlgCtrlID(window) == search->id)
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindControl(HWND frame, int id)
{
    ChildSearch search{id, nullptr};
    EnumChildWindows(frame, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "msw_window_driver: %s\n", what);
    return 1;
}

void PrintUtf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

// A click on `button`, as the control reports it to its parent.
void Click(HWND button)
{
    PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

int Split(HWND frame, DWORD process, const std::wstring& path)
{
    HWND field = FindControl(frame, kSourcePathEdit);
    HWND ready = FindControl(frame, kReadyButton);
    if (field == nullptr || ready == nullptr)
    {
        return Fail("the form has no novel field or no ready button");
    }
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    Click(ready);
    HWND box = WaitForTopLevel(process, L"#32770", 120);
    if (box == nullptr)
    {
        return Fail("no box reported the run");
    }
    // The box's text is its static control that is not the icon.
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
    {
        if (ClassOf(child) == L"Static")
        {
            if (std::wstring found = TextOf(child); !found.empty())
            {
                text = std::move(found);
            }
        }
    }
    PrintUtf8(text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
    {
        return Fail(
            "usage: msw_window_driver split PATH | wait | field | app-menu | close exit|caption");
    }
    HWND frame = WaitForTopLevel(0, nullptr, 60);
    if (frame == nullptr)
    {
        return Fail("the main window did not appear");
    }
    DWORD process = 0;
    GetWindowThreadProcessId(frame, &process);
    const std::wstring command = argv[1];
    if (command == L"split" && argc == 3)
    {
        return Split(frame, process, argv[2]);
    }
    if (command == L"wait")
    {
        return 0;
    }
    if (command == L"field")
    {
        HWND field = FindControl(frame, kSourcePathEdit);
        if (field == nullptr)
        {
            return Fail("the form has no novel field");
        }
        PrintUtf8(TextOf(field));
        return 0;
    }
    if (command == L"app-menu")
    {
        HWND button = FindControl(frame, kAppButton);
        if (button == nullptr || !IsWindowVisible(button))
        {
            return Fail("the application button is missing or hidden");
        }
        Click(button);
        // A popup menu is a top-level window of the system's menu class.
        HWND menu = WaitForTopLevel(process, L"#32768", 10);
        if (menu == nullptr)
        {
            return Fail("the application button opened no menu");
        }
        // Escape closes it again, as the user would; the menu's loop reads the key.
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        for (int tries = 0; tries < 50 && IsWindowVisible(menu); ++tries)
        {
            Sleep(100);
        }
        if (IsWindowVisible(menu))
        {
            return Fail("the application menu did not close on Escape");
        }
        return 0;
    }
    if (command == L"close" && argc == 3)
    {
        const std::wstring how = argv[2];
        if (how == L"exit")
        {
            PostMessageW(frame, WM_COMMAND, MAKEWPARAM(kAppExit, 0), 0);
        }
        else if (how == L"caption")
        {
            PostMessageW(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        else
        {
            return Fail("close how? exit or caption");
        }
        return 0;
    }
    return Fail("unknown command");
}
