// The application and its main frame: start, caption, the document commands, the about box,
// exit, and the window's placement from one start to the next.
#include "app/main_frame.h"
#include "app/resource.h"
#include "app/translations.h"
#include "app/velloc_doc.h"
#include "app/velloc_view.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"

#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/ribbon/bar.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/stockitem.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#if defined(__WXGTK__)
#include <libintl.h>
#endif
#if defined(__WXMSW__)
#include "app/ui_texts.h"
#include "tests/gui/msw_test_process.h"

#include <wx/msw/registry.h>
#endif
#include <string>

namespace
{

using namespace velloc::test;

class StartupTest : public GuiSession
{
};

TEST_F(StartupTest, CaptionNamesDocumentAndFrameAndNoMenuBarIsShown)
{
    EXPECT_EQ(Frame()->GetTitle(), wxString(L"Pellago - Ondrel"));
    EXPECT_EQ(Frame()->GetMenuBar(), nullptr);
    EXPECT_TRUE(Frame()->IsShown());
    ASSERT_NE(Frame()->GetRibbonBar(), nullptr);
    EXPECT_EQ(Frame()->GetRibbonBar()->GetId(), ID_RIBBON_BAR);
    // The quick access strip lies below the ribbon and holds the exit command.
    ASSERT_NE(Frame()->GetQuickAccessBar(), nullptr);
    EXPECT_NE(Frame()->GetQuickAccessBar()->FindById(ID_APP_EXIT), nullptr);
    EXPECT_GT(Frame()->GetQuickAccessBar()->GetPosition().y,
              Frame()->GetRibbonBar()->GetPosition().y);
    EXPECT_TRUE(recorder.Dialogs().empty());
}

TEST_F(StartupTest, FrameIsFittedAroundTheForm)
{
    // The first frame opens larger than the form and is shrunk to it.
    const wxSize area = Frame()->GetFormHost()->GetClientSize();
    EXPECT_EQ(area, View()->GetFormSize());
    // Resized by hand it went down to 44×75 with the form invisible: the whole form is the least.
    EXPECT_EQ(Frame()->GetMinSize(), Frame()->GetSize());
    Frame()->SetSize(wxSize(100, 80));
    Pump();
    EXPECT_EQ(Frame()->GetSize(), Frame()->GetMinSize());
}

TEST_F(StartupTest, SmallerFrameScrollsTheFormAndMovesNoControl)
{
    const wxPoint ready = Control(IDC_READY_BUTTON)->GetPosition();
    // As on a screen whose work area is this small: the minimum gives way to the work area.
    Frame()->SetMinSize(wxSize(300, 200));
    Frame()->SetSize(wxSize(300, 200));
    Pump();
    EXPECT_EQ(Frame()->GetFormHost()->GetVirtualSize(), View()->GetFormSize());
    EXPECT_EQ(View()->GetForm()->GetSize(), View()->GetFormSize());
    EXPECT_EQ(Control(IDC_READY_BUTTON)->GetPosition(), ready);
}

// Under a C locale the boxes' OK buttons said "OK" under Chinese text: the toolkit labels its own
// buttons by the locale.
TEST_F(StartupTest, WxOwnTextsAndTheOkButtonSpeakChineseUnderACLocale)
{
#if defined(__WXGTK__)
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    ASSERT_NE(messages, nullptr);
    ASSERT_TRUE(std::string(messages) == "C" || std::string(messages) == "C.UTF-8")
        << "the test runs under LANG=C.UTF-8, not " << messages;
#endif
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS), wxString(L"取消"));
    EXPECT_EQ(wxGetStockLabel(wxID_OPEN, wxSTOCK_WITHOUT_ELLIPSIS), wxString(L"打开"));
    RunThroughTheButton(); // no path: the run's refusal box
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(recorder.Dialogs()[0].okLabel, wxString(L"确定"));
#if defined(__WXGTK__)
    // The toolkit's own texts (the file dialog's buttons and columns) come from its catalog.
    EXPECT_STREQ(dgettext("gtk30", "_Cancel"), "取消(_C)");
    // A program started from the window gets the user's language back.
    const std::string ours = std::getenv("LANGUAGE") != nullptr ? std::getenv("LANGUAGE") : "";
    {
        const velloc::app::UserLanguageEnvironment user;
        const char* language = std::getenv("LANGUAGE");
        EXPECT_TRUE(language == nullptr || std::string(language).empty())
            << "ctest starts the tests with an empty LANGUAGE";
    }
    EXPECT_EQ(std::getenv("LANGUAGE") != nullptr ? std::getenv("LANGUAGE") : "", ours);
    EXPECT_EQ(ours, "zh_CN:zh");
#endif
}

TEST_F(StartupTest, DroppedNovelFillsThePathAndOnlyTheFirstIsTaken)
{
    const wxString first = Wx(WriteFile("凡人.txt", "x"));
    const wxString second = Wx(WriteFile("仙逆.txt", "y"));
    const wxString third = Wx(WriteFile("其他.txt", "z"));
    // On the frame and on the path field (whose own text drop would insert the file's address).
    for (wxWindow* window : {static_cast<wxWindow*>(Frame()), Control(IDC_SOURCE_PATH_EDIT)})
    {
        auto* target = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget());
        ASSERT_NE(target, nullptr);
        SetFieldText(IDC_SOURCE_PATH_EDIT, wxString());
        wxArrayString one;
        one.push_back(first);
        EXPECT_TRUE(target->OnDropFiles(10, 10, one));
        EXPECT_EQ(FieldText(IDC_SOURCE_PATH_EDIT), first);
        EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(0), wxString());

        wxArrayString three;
        for (const wxString& file : {second, third, first})
        {
            three.push_back(file);
        }
        EXPECT_TRUE(target->OnDropFiles(10, 10, three));
        EXPECT_EQ(FieldText(IDC_SOURCE_PATH_EDIT), second);
        EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(0),
                  wxString(L"拖入了 3 个文件，只用了第一个，其余 2 个被忽略。"));
        // Counts are grouped by three, as everywhere else.
        wxArrayString many = three;
        while (many.size() < 1234)
        {
            many.push_back(third);
        }
        EXPECT_TRUE(target->OnDropFiles(10, 10, many));
        EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(0),
                  wxString(L"拖入了 1,234 个文件，只用了第一个，其余 1,233 个被忽略。"));
        EXPECT_TRUE(target->OnDropFiles(10, 10, three));
    }
    EXPECT_TRUE(recorder.Dialogs().empty());
    // A dropped novel is split like a typed one.
    RunThroughTheButton();
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_TRUE(recorder.Dialogs()[0].message.StartsWith(L"没有找到任何章节标题行"))
        << recorder.Dialogs()[0].message.utf8_string();
}

TEST_F(StartupTest, ExitCommandClosesWithoutAsking)
{
    SendCommand(ID_APP_EXIT);
    EXPECT_TRUE(PumpUntil([] { return App().GetMainFrame() == nullptr; }));
    EXPECT_TRUE(recorder.Dialogs().empty()) << "exit must not ask anything";
}

TEST_F(StartupTest, CloseButtonAsksNothing)
{
    Frame()->Close(false);
    EXPECT_TRUE(PumpUntil([] { return App().GetMainFrame() == nullptr; }));
    EXPECT_TRUE(recorder.Dialogs().empty());
}

TEST_F(StartupTest, OpenCommandTakesTheFileTitleAndLeavesTheFileAlone)
{
    const std::string content = "\xB5\xDA\xD2\xBB\xD5\xC2\r\n"; // 第一章
    const auto file = WriteFile("凡人.txt", content);
    SetFieldText(IDC_KEYWORD_EDIT, L"别的");
    recorder.AnswerFileDialogs(Wx(file));

    SendCommand(wxID_OPEN);

    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(recorder.Dialogs()[0].kind, RecordedDialog::Kind::File);
    EXPECT_EQ(recorder.Dialogs()[0].wildcard, wxString(L"所有文件(*.*)|*.*"));
    EXPECT_EQ(Frame()->GetTitle(), wxString(L"凡人.txt - Ondrel"));
    EXPECT_EQ(App().GetDocument()->GetFilename(), Wx(file));
    EXPECT_EQ(FieldText(IDC_KEYWORD_EDIT), wxString(L"第  章")) << "the initial update runs again";
    EXPECT_EQ(FieldText(IDC_SOURCE_PATH_EDIT), Wx(file)) << "the opened novel is the one to split";
    EXPECT_EQ(ReadFileBytes(file), content);

    // Saving writes nothing, neither over the opened file nor through a save-as dialog.
    SendCommand(wxID_SAVE);
    EXPECT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(ReadFileBytes(file), content);
}

// `velloc NOVEL` (and the desktop file's %f): the window opens with the novel's full path in
// the path field, a relative one taken against the working folder.
TEST_F(StartupTest, NovelOnTheCommandLineFillsThePath)
{
    const auto file = WriteFile("凡人.txt", "x");
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(Wx(temp.path())));
    CloseMainWindow();
    const bool opened = App().OpenMainWindow(Wx(file.filename()));
    wxSetWorkingDirectory(before);
    ASSERT_TRUE(opened);
    EXPECT_EQ(FieldText(IDC_SOURCE_PATH_EDIT), Wx(file));
    EXPECT_EQ(Frame()->GetTitle(), wxString(L"凡人.txt - Ondrel"));
}

TEST_F(StartupTest, CancelledOpenChangesNothing)
{
    recorder.CancelFileDialogs();
    SetFieldText(IDC_KEYWORD_EDIT, L"别的");
    SendCommand(wxID_OPEN);
    EXPECT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(Frame()->GetTitle(), wxString(L"Pellago - Ondrel"));
    EXPECT_EQ(FieldText(IDC_KEYWORD_EDIT), wxString(L"别的"));
}

TEST_F(StartupTest, SaveOfTheNewDocumentAsksNothingAndWritesNothing)
{
    const auto before = std::distance(std::filesystem::directory_iterator(temp.path()), {});
    recorder.AnswerFileDialogs(Wx(temp.path() / "empty.doc"));
    SendCommand(wxID_SAVE);
    EXPECT_TRUE(recorder.Dialogs().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), before);
}

TEST_F(StartupTest, NewDocumentBringsDefaultsBackAndShowsTheLastTransferredPath)
{
    recorder.AnswerFileDialogs(Wx(WriteFile("other.txt", "x")));
    SendCommand(wxID_OPEN);
    // A run transfers the fields (the source does not exist, so the run ends at opening it).
    const wxString transferred = Wx(temp.path() / "无此文件.txt");
    SetFieldText(IDC_SOURCE_PATH_EDIT, transferred);
    SetFieldText(IDC_KEYWORD_EDIT, L"回 节");
    SetFieldText(IDC_HEADING_LIMIT_EDIT, L"20");
    RunThroughTheButton();
    SetFieldText(IDC_SOURCE_PATH_EDIT, L"/typed/after/the/run.txt");
    SetFieldText(IDC_HEADING_LIMIT_EDIT, L"99");
    recorder.Clear();

    SendCommand(wxID_NEW);

    EXPECT_TRUE(recorder.Dialogs().empty()) << "a new document asks nothing";
    EXPECT_EQ(Frame()->GetTitle(), wxString(L"Pellago - Ondrel"));
    EXPECT_TRUE(App().GetDocument()->GetFilename().empty());
    EXPECT_EQ(FieldText(IDC_KEYWORD_EDIT), wxString(L"第  章"));
    EXPECT_EQ(FieldText(IDC_HEADING_LIMIT_EDIT), wxString(L"15"));
    EXPECT_EQ(FieldText(IDC_SOURCE_PATH_EDIT), transferred);
    // The members are the transferred values until the next run.
    EXPECT_EQ(View()->GetSettings().keywordText, u"回 节");
    EXPECT_EQ(View()->GetSettings().headingLimit, 20);
}

TEST_F(StartupTest, AboutCommandShowsTheAboutBox)
{
    SendCommand(ID_APP_ABOUT);
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    const RecordedDialog& about = recorder.Dialogs()[0];
    EXPECT_EQ(about.kind, RecordedDialog::Kind::Other);
    EXPECT_EQ(about.caption, wxString(L"关于 Velloc"));
    ASSERT_EQ(about.texts.size(), 3u);
    EXPECT_EQ(about.texts[0], wxString(L"Velloc，1.0 版"));
    EXPECT_FALSE(about.texts[1].empty());
    EXPECT_EQ(about.texts[2], wxString(L"确定"));
    EXPECT_EQ(about.parent, Frame());
}

// What one real start of the window saw.
struct SessionReport
{
    wxRect frame;
    wxRect workArea;
    bool wholeForm = false; // the form area is at least the form's size
};

// The clean option is a choice on the options page, off by default, and remembered.
TEST_F(StartupTest, OptionsPageSetsTheCleanOptionAndItIsRemembered)
{
    EXPECT_FALSE(App().GetDocument()->GetOptions().clean);
    bool shownOff = true;
    recorder.OnOtherDialog(
        [&shownOff](wxDialog& page)
        {
            auto* clean = dynamic_cast<wxCheckBox*>(page.FindWindow(IDC_CLEAN_OPTION));
            ASSERT_NE(clean, nullptr);
            shownOff = !clean->GetValue();
            clean->SetValue(true);
        });
    SendCommand(ID_APP_OPTIONS);
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(recorder.Dialogs()[0].caption, wxString(L"选项"));
    EXPECT_NE(std::find(recorder.Dialogs()[0].texts.begin(), recorder.Dialogs()[0].texts.end(),
                        wxString(L"分割前删除上次分割留下的章节文件(&D)")),
              recorder.Dialogs()[0].texts.end());
    EXPECT_TRUE(shownOff) << "off by default";
    EXPECT_TRUE(App().GetDocument()->GetOptions().clean);

    Restart();
    EXPECT_TRUE(App().GetDocument()->GetOptions().clean) << "remembered in the settings";
    // Cancelled, the page changes nothing.
    recorder.OnOtherDialog(
        [](wxDialog& page)
        { dynamic_cast<wxCheckBox*>(page.FindWindow(IDC_CLEAN_OPTION))->SetValue(false); });
    recorder.AnswerOtherDialogs(wxID_CANCEL);
    SendCommand(ID_APP_OPTIONS);
    EXPECT_TRUE(App().GetDocument()->GetOptions().clean);
}

// One real start and exit of the window in its own process, with the settings folder `config`;
// on a display of its own of `screen` pixels when that is given.
SessionReport StartSession(const std::filesystem::path& config, const std::filesystem::path& report,
                           const wxRect* moveTo, const wxSize& screen = wxDefaultSize,
                           const wxString& windowManager = wxString())
{
    wxArrayString args;
    if (screen != wxDefaultSize)
    {
        args.push_back("xvfb-run");
        args.push_back("-a");
        args.push_back("-s");
        args.push_back(wxString::Format("-screen 0 %dx%dx24", screen.x, screen.y));
    }
    if (!windowManager.empty())
    {
        // The manager first, then the session in its place once it has taken the screen.
        args.push_back("sh");
        args.push_back("-c");
        args.push_back("\"$0\" >/dev/null 2>&1 & sleep 1; shift; exec \"$@\"");
        args.push_back(windowManager);
        args.push_back("session");
    }
    args.push_back(wxStandardPaths::Get().GetExecutablePath());
    args.push_back("--start-session");
    args.push_back(Wx(report));
    if (moveTo != nullptr)
    {
        for (const int value : {moveTo->x, moveTo->y, moveTo->width, moveTo->height})
        {
            args.push_back(wxString::Format("%d", value));
        }
    }
    std::vector<const wchar_t*> argv;
    for (const wxString& arg : args)
    {
        argv.push_back(arg.wc_str());
    }
    argv.push_back(nullptr);
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
#if defined(__WXMSW__)
    env.env[kSessionRegistryVariable] = SessionRegistryPath(config);
#else
    env.env["XDG_CONFIG_HOME"] = Wx(config);
#endif
    if (!windowManager.empty())
    {
        env.env["VELLOC_SESSION_SETTLE_MS"] = "1500";
    }
    const long status = wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NOEVENTS, nullptr, &env);
    EXPECT_EQ(status, 0) << "the session's process failed";
    const std::string text = ReadFileBytes(report);
    SessionReport seen;
    int whole = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%d %d %d %d %d %d %d %d %d", &seen.frame.x, &seen.frame.y,
                          &seen.frame.width, &seen.frame.height, &seen.workArea.x, &seen.workArea.y,
                          &seen.workArea.width, &seen.workArea.height, &whole),
              9)
        << text;
    seen.wholeForm = whole == 1;
    return seen;
}

#if defined(__WXMSW__)
// The key of the session's settings (the registry's form of its settings folder).
wxString SessionSettingsKey(const std::filesystem::path& config)
{
    return SessionRegistryKey(config) + "\\Software\\" + velloc::app::texts::kVendorKey + "\\" +
           velloc::app::texts::kAppTitle;
}
#endif

// Whether the session with the settings folder `config` has written its settings.
bool SessionSettingsWritten(const std::filesystem::path& config)
{
#if defined(__WXMSW__)
    return wxRegKey(wxRegKey::HKCU, SessionSettingsKey(config)).Exists();
#else
    return std::filesystem::exists(config / "Velloc" / "Velloc.conf");
#endif
}

// A saved placement, as wx's persistence writes it.
void SavePlacement(const std::filesystem::path& config, const wxRect& rect)
{
#if defined(__WXMSW__)
    wxRegKey key(wxRegKey::HKCU,
                 SessionSettingsKey(config) + "\\Persistent_Options\\Window\\MainFrame");
    ASSERT_TRUE(key.Create());
    const std::pair<const char*, long> values[] = {{"x", rect.x},     {"y", rect.y},
                                                   {"w", rect.width}, {"h", rect.height},
                                                   {"Maximized", 0},  {"Iconized", 0}};
    for (const auto& [name, value] : values)
    {
        ASSERT_TRUE(key.SetValue(name, value));
    }
#else
    std::filesystem::create_directories(config / "Velloc");
    WriteFileBytes(config / "Velloc" / "Velloc.conf",
                   "[Persistent_Options/Window/MainFrame]\nx=" + std::to_string(rect.x) +
                       "\ny=" + std::to_string(rect.y) + "\nw=" + std::to_string(rect.width) +
                       "\nh=" + std::to_string(rect.height) + "\nMaximized=0\nIconized=0\n");
#endif
}

TEST(PlacementTest, SecondStartPutsTheWindowBackWhereTheFirstClosed)
{
    TempFolder temp;
    const auto config = temp.path() / "config";
    const SessionReport fitted = StartSession(config, temp.path() / "fitted", nullptr);
    EXPECT_TRUE(fitted.wholeForm);
    EXPECT_TRUE(SessionSettingsWritten(config))
        << "the settings folder is created and written at exit";

    const wxRect placed(123, 87, fitted.frame.width, fitted.frame.height);
    EXPECT_EQ(StartSession(config, temp.path() / "first", &placed).frame, placed);
    EXPECT_EQ(StartSession(config, temp.path() / "second", nullptr).frame, placed);
}

// A saved size of 1×1 came back as a 44×75 window with the form invisible; a placement off every
// screen put the window where nobody could see it.
TEST(PlacementTest, SavedPlacementTooSmallOrOffScreenIsIgnored)
{
    TempFolder temp;
    const auto config = temp.path() / "config";
    const SessionReport fitted = StartSession(config, temp.path() / "fitted", nullptr);
    const wxRect saved[] = {{200, 100, 1, 1}, {5000, 4000, 700, 500}, {-3000, 100, 700, 500}};
    for (const wxRect& rect : saved)
    {
        SCOPED_TRACE(
            wxString::Format("%d %d %d %d", rect.x, rect.y, rect.width, rect.height).utf8_string());
        SavePlacement(config, rect);
        const SessionReport seen = StartSession(config, temp.path() / "report", nullptr);
        EXPECT_TRUE(seen.wholeForm);
        EXPECT_EQ(seen.frame.GetSize(), fitted.frame.GetSize());
        EXPECT_TRUE(seen.workArea.Contains(seen.frame)) << "on screen";
    }
}

// On a 640×480 screen the window was larger than the screen, the bottom and right of the form
// off it.
TEST(PlacementTest, WindowNeverOpensLargerThanTheWorkArea)
{
#if defined(__WXMSW__)
    GTEST_SKIP() << "a screen of its own for one session needs an X server of its own, and Wine's "
                    "programs share the one display of the suite";
#endif
    if (!wxFileName::IsFileExecutable("/usr/bin/xvfb-run"))
    {
        GTEST_SKIP() << "no xvfb-run for a screen of its own";
    }
    TempFolder temp;
    const auto config = temp.path() / "config";
    for (const bool saved : {false, true})
    {
        SCOPED_TRACE(saved ? "a saved placement larger than the screen" : "a first start");
        if (saved)
        {
            SavePlacement(config, wxRect(0, 0, 1200, 1000));
        }
        const SessionReport seen =
            StartSession(config, temp.path() / "report", nullptr, wxSize(640, 480));
        EXPECT_EQ(seen.workArea, wxRect(0, 0, 640, 480));
        EXPECT_TRUE(seen.workArea.Contains(seen.frame))
            << seen.frame.x << " " << seen.frame.y << " " << seen.frame.width << " "
            << seen.frame.height;
    }
}

// With a window manager the frame's title bar and borders came on top of a frame fitted to the
// whole 640×480 screen: 505 px tall, the status bar with 取消分割 below the screen's edge.
TEST(PlacementTest, FrameWithItsDecorationsFitsASmallScreen)
{
#if defined(__WXMSW__)
    GTEST_SKIP() << "needs an X server and a window manager of its own";
#endif
    if (!wxFileName::IsFileExecutable("/usr/bin/xvfb-run") ||
        !wxFileName::IsFileExecutable("/usr/bin/openbox"))
    {
        GTEST_SKIP() << "no xvfb-run or openbox (apt-get install openbox)";
    }
    TempFolder temp;
    const SessionReport seen = StartSession(temp.path() / "config", temp.path() / "report", nullptr,
                                            wxSize(640, 480), "/usr/bin/openbox");
    EXPECT_TRUE(seen.workArea.Contains(seen.frame))
        << seen.frame.x << " " << seen.frame.y << " " << seen.frame.width << " "
        << seen.frame.height << " in " << seen.workArea.width << "x" << seen.workArea.height;
    EXPECT_GT(seen.frame.height, 400) << "the frame still fills the screen";
}

} // namespace
