// The GUI tests' entry: one wx application for the whole run, a private home and settings folder,
// wx's logs and asserts on stderr, and the tests inside an active event loop.
//
//   gui_tests [gtest options]                  the tests
//   gui_tests --start-session REPORT [X Y W H] one real start of the window (a child of the
//       placement test): moves the frame to X Y W H when given, writes the frame's rectangle, the
//       work area of its display and whether the whole form is shown (1 or 0) as
//       "x y w h  x y w h  1" to REPORT, and exits through the exit command
#include "app/resource.h"
#include "app/velloc_app.h"
#include "app/velloc_view.h"
#if defined(__WXMSW__)
#include "tests/gui/msw_test_process.h"
#endif

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

void AssertToStderr(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg)
{
    std::fprintf(stderr, "wx assert %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()),
                 line, static_cast<const char*>(func.utf8_str()),
                 static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
    ADD_FAILURE() << "wx assert: " << cond.utf8_string() << " " << msg.utf8_string();
}

// Settings and GTK state go to a private home, never the user's. On Windows the settings live
// in the registry: HKEY_CURRENT_USER is this run's own key instead (msw_test_process.h).
void UsePrivateHome()
{
    std::random_device seed;
    const std::string name = "velloc-gui-home-" + std::to_string(seed());
#if defined(__WXMSW__)
    velloc::test::UsePrivateRegistry(wxString("Software\\VellocGuiTests\\") + name);
#else
    const auto home = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
#endif
}

// A real start of the application, driven from inside its own main loop.
class SessionChildApp final : public CVellocApp
{
public:
    SessionChildApp(std::string report, bool move, wxRect rect)
        : m_report(std::move(report)), m_move(move), m_rect(rect)
    {
    }

    bool OnInit() override
    {
        if (!CVellocApp::OnInit())
        {
            return false;
        }
        // Under a window manager the frame's decorations come some time after it is shown:
        // the session waits for them when told so.
        long settle = 0;
        if (wxString value;
            wxGetEnv("VELLOC_SESSION_SETTLE_MS", &value) && value.ToLong(&settle) && settle > 0)
        {
            m_settle.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Act(); });
            m_settle.StartOnce(static_cast<int>(settle));
            return true;
        }
        CallAfter([this] { Act(); });
        return true;
    }

private:
    void Act()
    {
        CMainFrame* frame = GetMainFrame();
        if (m_move)
        {
            frame->SetSize(m_rect);
        }
        const wxRect now = frame->GetRect();
        const int display = wxDisplay::GetFromWindow(frame);
        const wxRect work =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        const wxSize area = frame->GetFormHost()->GetClientSize();
        const wxSize form = GetView()->GetFormSize();
        const bool whole = area.x >= form.x && area.y >= form.y;
        wxFFile out(m_report, "w");
        out.Write(wxString::Format("%d %d %d %d  %d %d %d %d  %d\n", now.x, now.y, now.width,
                                   now.height, work.x, work.y, work.width, work.height,
                                   whole ? 1 : 0));
        out.Close();
        wxCommandEvent exit(wxEVT_MENU, ID_APP_EXIT);
        frame->HandleWindowEvent(exit);
    }

    std::string m_report;
    bool m_move;
    wxRect m_rect;
    wxTimer m_settle;
};

int RunSessionChild(int argc, char** argv)
{
    const bool move = argc >= 7;
    const wxRect rect = move ? wxRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                      std::atoi(argv[6]))
                             : wxRect();
    wxApp::SetInstance(new SessionChildApp(argv[2], move, rect));
    int wxArgc = 1;
    return wxEntry(wxArgc, argv);
}

} // namespace

int main(int argc, char** argv)
{
#if defined(__WXMSW__)
    if (const int recorded = velloc::test::RecordArgumentsWhenAsked(); recorded >= 0)
    {
        return recorded;
    }
#else
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
#endif
    if (argc >= 3 && std::string(argv[1]) == "--start-session")
    {
#if defined(__WXMSW__)
        velloc::test::UseSessionRegistry();
#endif
        return RunSessionChild(argc, argv);
    }
    UsePrivateHome();
    testing::InitGoogleTest(&argc, argv);

    wxApp::SetInstance(new CVellocApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv))
    {
        std::fprintf(stderr, "gui_tests: cannot start wx (is there a display?)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(AssertToStderr);

    auto* app = dynamic_cast<CVellocApp*>(wxTheApp);
    app->InitProcess();
    int result = 0;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
    }
    app->OnExit();
    wxEntryCleanup();
#if defined(__WXMSW__)
    velloc::test::RemovePrivateRegistry();
#endif
    return result;
}
