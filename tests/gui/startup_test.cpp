// The application and its main frame: start, caption, the document commands, the about box,
// exit, and the window's placement from one start to the next.
#include "app/main_frame.h"
#include "app/resource.h"
#include "app/velloc_doc.h"
#include "app/velloc_view.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"

#include <wx/ffile.h>
#include <wx/panel.h>
#include <wx/ribbon/bar.h>
#include <wx/scrolwin.h>
#include <wx/stdpaths.h>
#include <wx/stockitem.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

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
}

TEST_F(StartupTest, SmallerFrameScrollsTheFormAndMovesNoControl)
{
    const wxPoint ready = Control(IDC_READY_BUTTON)->GetPosition();
    Frame()->SetSize(wxSize(300, 200));
    Pump();
    EXPECT_EQ(Frame()->GetFormHost()->GetVirtualSize(), View()->GetFormSize());
    EXPECT_EQ(View()->GetForm()->GetSize(), View()->GetFormSize());
    EXPECT_EQ(Control(IDC_READY_BUTTON)->GetPosition(), ready);
}

TEST_F(StartupTest, WxOwnTextsSpeakChinese)
{
    // The environment's locale is C here; the catalog is loaded regardless.
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS), wxString(L"取消"));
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
    EXPECT_EQ(ReadFileBytes(file), content);

    // Saving writes nothing, neither over the opened file nor through a save-as dialog.
    SendCommand(wxID_SAVE);
    EXPECT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(ReadFileBytes(file), content);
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
    ClickButton(IDC_READY_BUTTON);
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

// One real start and exit of the window in its own process, with the settings folder `config`.
wxRect StartSession(const std::filesystem::path& config, const std::filesystem::path& report,
                    const wxRect* moveTo)
{
    wxArrayString args;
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
    env.env["XDG_CONFIG_HOME"] = Wx(config);
    const long status = wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NOEVENTS, nullptr, &env);
    EXPECT_EQ(status, 0) << "the session's process failed";
    const std::string text = ReadFileBytes(report);
    wxRect rect;
    EXPECT_EQ(std::sscanf(text.c_str(), "%d %d %d %d", &rect.x, &rect.y, &rect.width, &rect.height),
              4)
        << text;
    return rect;
}

TEST(PlacementTest, SecondStartPutsTheWindowBackWhereTheFirstClosed)
{
    TempFolder temp;
    const auto config = temp.path() / "config";
    // Smaller than the form, so the fit around the form leaves it as it is.
    const wxRect placed(123, 87, 400, 300);
    const wxRect first = StartSession(config, temp.path() / "first", &placed);
    EXPECT_EQ(first, placed);
    EXPECT_TRUE(std::filesystem::exists(config / "Velloc" / "Velloc.conf"))
        << "the settings folder is created and written at exit";

    const wxRect second = StartSession(config, temp.path() / "second", nullptr);
    EXPECT_EQ(second, placed);
}

} // namespace
