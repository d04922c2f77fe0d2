// The split form: its template, its defaults and data exchange, a whole run through the button
// with the run's messages, the file-error funnel, and the browse button.
#include "app/form_look.h"
#include "app/resource.h"
#include "app/string_bridge.h"
#include "app/velloc_view.h"
#include "engine/run/messages.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/filefn.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace
{

using namespace velloc::test;
namespace fs = std::filesystem;

class SplitFormTest : public GuiSession
{
protected:
    wxString LabelOf(const char* name) const
    {
        wxWindow* control = View()->GetForm()->FindWindow(XRCID(name));
        return control != nullptr ? control->GetLabel() : wxString("<missing>");
    }
};

// A novel with a title line before the first chapter; GBK bytes.
const std::string kNovel = "\xCA\xE9\xC3\xFB\r\n"                                 // 书名
                           "\xB5\xDA\xD2\xBB\xD5\xC2\xA1\xA1\xC9\xBD\xB4\xE5\r\n" // 第一章　山村
                           "\xCC\xEC\xC1\xC1\r\n"                                 // 天亮
                           "\xB5\xDA\xB6\xFE\xD5\xC2\xA1\xA1\xB3\xF6\xC3\xC5\r\n" // 第二章　出门
                           "\xCB\xFB\xD7\xDF\xC1\xCB\r\n";                        // 他走了

TEST_F(SplitFormTest, TemplateTextsArePutInCharacterForCharacter)
{
    EXPECT_EQ(LabelOf("IDC_THANKS_TEXT"), wxString(L"感谢您的使用，O(∩_∩)O~！"));
    EXPECT_EQ(LabelOf("IDC_MICROBLOG_BUTTON"), wxString(L"\n若觉得满意\n就给我的微博留个言吧"));
    EXPECT_EQ(LabelOf("IDC_READY_BUTTON"), wxString(L"准备好了"));
    EXPECT_EQ(LabelOf("IDC_NOTE_TEXT"),
              wxString(L"注：用空格分隔\n\n例如“第 一 章\u3000青云”  中的  “第  章”"));
    EXPECT_EQ(
        LabelOf("IDC_EXAMPLE_TEXT"),
        wxString(L"本软件只适用于txt文件中\n有一行是章节标题，如下所示：\n\n第 一 章\u3000青云\n"
                 L"\u3000\u3000青云山脉巍峨高耸，虎踞中原...\n"
                 L"...........................\n\n\n                   "));
    EXPECT_EQ(LabelOf("IDC_COMPANION_LINK"), wxString(L"Rillet"));
    // The wrapping labels keep their text apart from the breaks put in.
    wxString keywordLabel = LabelOf("IDC_KEYWORD_LABEL");
    keywordLabel.Replace("\n", "");
    EXPECT_EQ(keywordLabel, wxString(L"章节名称包含的关键字(&W)"));
}

// The form's gradient is light in every theme: its labels are dark text on it, never the
// theme's own text colour (light under a dark theme such as Adwaita:dark).
TEST_F(SplitFormTest, LabelsAreDarkOnTheLightGradientWhateverTheTheme)
{
    for (const char* name : {"IDC_SOURCE_LABEL", "IDC_KEYWORD_LABEL", "IDC_LIMIT_LABEL",
                             "IDC_NOTE_TEXT", "IDC_EXAMPLE_TEXT", "IDC_THANKS_TEXT"})
    {
        wxWindow* label = View()->GetForm()->FindWindow(XRCID(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->GetForegroundColour(), velloc::app::kFormText) << name;
    }
}

// The Tab order follows the form from top to bottom; the browse button follows its field, so a
// keyboard user can reach it (it was skipped before, and the order ran from the microblog button).
TEST_F(SplitFormTest, ControlsStandWhereTheTemplatePutsThemInTabOrder)
{
    struct Place
    {
        int id;
        wxPoint at; // dialog units
    };
    const Place places[] = {
        {IDC_SOURCE_PATH_EDIT, {81, 18}}, {IDC_SOURCE_BROWSE_BUTTON, {265, 18}},
        {IDC_KEYWORD_EDIT, {81, 43}},     {IDC_HEADING_LIMIT_EDIT, {81, 93}},
        {IDC_READY_BUTTON, {81, 119}},    {IDC_MICROBLOG_BUTTON, {81, 151}},
        {IDC_COMPANION_LINK, {258, 197}},
    };
    wxPanel* form = View()->GetForm();
    std::vector<int> tabOrder;
    for (wxWindow* child : form->GetChildren())
    {
        if (child->AcceptsFocusFromKeyboard())
        {
            tabOrder.push_back(child->GetId());
        }
    }
    std::vector<int> expectedOrder;
    for (const Place& place : places)
    {
        SCOPED_TRACE(place.id);
        expectedOrder.push_back(place.id);
        const wxPoint at = form->ConvertPixelsToDialog(Control(place.id)->GetPosition());
        EXPECT_NEAR(at.x, place.at.x, 1);
        EXPECT_NEAR(at.y, place.at.y, 1);
    }
    EXPECT_EQ(tabOrder, expectedOrder);
    const wxSize ready = form->ConvertPixelsToDialog(Control(IDC_READY_BUTTON)->GetSize());
    EXPECT_NEAR(ready.x, 105, 1);
    EXPECT_NEAR(ready.y, 23, 1);
}

TEST_F(SplitFormTest, FirstShowPutsDefaultsInTheFieldsWhileMembersStayEmpty)
{
    EXPECT_EQ(FieldText(IDC_KEYWORD_EDIT), wxString(L"第  章"));
    EXPECT_EQ(FieldText(IDC_SOURCE_PATH_EDIT), wxString());
    EXPECT_EQ(FieldText(IDC_HEADING_LIMIT_EDIT), wxString(L"15"));
    EXPECT_EQ(View()->GetSettings().keywordText, u"");
    EXPECT_EQ(View()->GetSettings().sourcePath, u"");
    EXPECT_EQ(View()->GetSettings().headingLimit, 0);
}

TEST_F(SplitFormTest, WholeSplitThroughTheButton)
{
    const fs::path novel = WriteFile("凡人.txt", kNovel);
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(novel));

    RunThroughTheButton();

    const fs::path folder = temp.path() / fs::u8path("凡人");
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    const RecordedDialog& done = recorder.Dialogs()[0];
    const wxString expected = wxString(L"分割完成，打开看看吧!!\n各章节位于文件夹 ") + Wx(folder);
    EXPECT_TRUE(done.message.StartsWith(expected)) << done.message.utf8_string();
    EXPECT_EQ(done.caption, wxString(L"Velloc"));
    EXPECT_EQ(IconOf(done.style), wxICON_NONE);
    EXPECT_EQ(done.parent, Frame());

    EXPECT_EQ(ChapterFileNames(folder),
              (std::vector<std::string>{"1 第一章　山村 .txt", "2 第二章　出门 .txt"}));
    EXPECT_EQ(ReadFileBytes(folder / fs::u8path("2 第二章　出门 .txt")),
              "\xB5\xDA\xB6\xFE\xD5\xC2\xA1\xA1\xB3\xF6\xC3\xC5\r\n\xCB\xFB\xD7\xDF\xC1\xCB\r\n");
    // The transfer took the fields' texts.
    EXPECT_EQ(View()->GetSettings().keywordText, u"第  章");
    EXPECT_EQ(View()->GetSettings().headingLimit, 15);
}

struct RefusalCase
{
    const wchar_t* keyword;
    bool withSource;
    const wchar_t* limit;
    std::u16string_view message;
};

TEST_F(SplitFormTest, RefusedSettingsAreReportedUnderTheirCaption)
{
    using namespace velloc::messages;
    const RefusalCase cases[] = {
        {L"", true, L"15", kSettingMissing},      {L"第  章", false, L"15", kSettingMissing},
        {L"第  章", true, L"4", kSettingMissing}, {L"第  章", true, L"-3", kSettingMissing},
        {L"第章", true, L"15", kNoKeywordPiece},  {L"   ", true, L"15", kNoKeywordPiece},
    };
    const wxString novel = Wx(WriteFile("凡人.txt", kNovel));
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(wxString(c.keyword).utf8_string() + " / " + wxString(c.limit).utf8_string());
        recorder.Clear();
        SetFieldText(IDC_KEYWORD_EDIT, c.keyword);
        SetFieldText(IDC_SOURCE_PATH_EDIT, c.withSource ? novel : wxString());
        SetFieldText(IDC_HEADING_LIMIT_EDIT, c.limit);
        RunThroughTheButton();
        ASSERT_EQ(recorder.Dialogs().size(), 1u);
        EXPECT_EQ(recorder.Dialogs()[0].message, velloc::app::ToWx(c.message));
        EXPECT_EQ(recorder.Dialogs()[0].caption, wxString(L"错了"));
        EXPECT_EQ(IconOf(recorder.Dialogs()[0].style), wxICON_NONE);
    }
    EXPECT_FALSE(fs::exists(temp.path() / fs::u8path("凡人"))) << "a refused run touches nothing";
}

// After "请输入一个整数。" the run used to go on with the previous limit and write chapter files
// with a value the user had just been told was wrong.
TEST_F(SplitFormTest, RefusedLimitPromptsSelectsTheFieldAndRunsNothing)
{
    const fs::path novel = WriteFile("凡人.txt", kNovel);
    const fs::path folder = temp.path() / fs::u8path("凡人");
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(novel));
    RunThroughTheButton();
    ASSERT_TRUE(fs::exists(folder)) << "the first run, with limit 15, writes its chapters";
    for (const wchar_t* text : {L"abc", L"\uFF11\uFF15", L""})
    {
        SCOPED_TRACE(wxString(text).utf8_string());
        fs::remove_all(folder);
        recorder.Clear();
        SetFieldText(IDC_HEADING_LIMIT_EDIT, text);

        RunThroughTheButton();

        ASSERT_EQ(recorder.Dialogs().size(), 1u) << "only the prompt, no run's message";
        const RecordedDialog& prompt = recorder.Dialogs()[0];
        EXPECT_EQ(prompt.message, wxString(L"请输入一个整数。"));
        EXPECT_EQ(prompt.caption, wxString(L"Velloc"));
        EXPECT_EQ(IconOf(prompt.style), wxICON_EXCLAMATION);
        EXPECT_EQ(prompt.parent, Frame());
        EXPECT_FALSE(fs::exists(folder)) << "nothing is written";
        EXPECT_EQ(View()->GetSettings().headingLimit, 15);
        wxTextCtrl* limit = Field(IDC_HEADING_LIMIT_EDIT);
        EXPECT_EQ(wxWindow::FindFocus(), limit);
        long from = -1, to = -1;
        limit->GetSelection(&from, &to);
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, static_cast<long>(wxString(text).length()));
    }
}

// A relative path is taken against the working folder, which the window never shows: every box
// names the full path it used. A path of only spaces used to name the working folder itself.
TEST_F(SplitFormTest, MessagesNameFullPathsAndABlankPathIsEmpty)
{
    WriteFile("凡人.txt", kNovel);
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(Wx(temp.path())));
    struct PathCase
    {
        const wchar_t* typed;
        wxString expected; // the box's text
    };
    const PathCase cases[] = {
        {L"凡人.txt", wxString(L"分割完成，打开看看吧!!\n各章节位于文件夹 ") +
                          Wx(temp.path() / fs::u8path("凡人"))},
        {L"./无此.txt", wxString(L"无法打开txt文件 ") + Wx(temp.path() / fs::u8path("无此.txt"))},
        {L"   ", velloc::app::ToWx(velloc::messages::kSettingMissing)},
        {L" \t ", velloc::app::ToWx(velloc::messages::kSettingMissing)},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(wxString(c.typed).utf8_string());
        recorder.Clear();
        SetFieldText(IDC_SOURCE_PATH_EDIT, c.typed);
        RunThroughTheButton();
        ASSERT_EQ(recorder.Dialogs().size(), 1u);
        EXPECT_TRUE(recorder.Dialogs()[0].message.StartsWith(c.expected))
            << recorder.Dialogs()[0].message.utf8_string();
        EXPECT_EQ(FieldText(IDC_SOURCE_PATH_EDIT), wxString(c.typed)) << "the field keeps the text";
    }
    wxSetWorkingDirectory(before);
    EXPECT_TRUE(fs::exists(temp.path() / fs::u8path("凡人") / fs::u8path("1 第一章　山村 .txt")));
}

// A 4,848-character path made a box 1,674 px wide on a 1,280 px screen.
TEST_F(SplitFormTest, LongPathIsShortenedInTheBoxAndTheWholeTextCanBeCopied)
{
    wxString path = Wx(temp.path());
    while (path.length() < 4848)
    {
        path += wxString(wxFILE_SEP_PATH) + L"很长的文件夹名称";
    }
    // The system's own separator: the box names the path as the system gives it back.
    path += wxString(wxFILE_SEP_PATH) + L"小说.txt";
    SetFieldText(IDC_SOURCE_PATH_EDIT, path);
    recorder.AnswerMessageBoxes(wxID_HELP);

    RunThroughTheButton();

    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    const RecordedDialog& box = recorder.Dialogs()[0];
    EXPECT_TRUE(box.message.StartsWith(L"无法打开txt文件 ")) << box.message.utf8_string();
    EXPECT_LT(box.message.length(), 1000u);
    EXPECT_NE(box.message.find(L"…"), wxString::npos);
    EXPECT_EQ(box.helpLabel, wxString(L"复制全文"));
    EXPECT_EQ(box.okLabel, wxString(L"确定"));
    // The help button copied the whole text, with the whole path.
    wxString copied;
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data))
    {
        copied = data.GetText();
    }
    wxTheClipboard->Close();
    EXPECT_TRUE(copied.StartsWith(wxString(L"无法打开txt文件 ") + path + L"\n"))
        << copied.Left(200).utf8_string();
    // A short text keeps its one button.
    recorder.Clear();
    SetFieldText(IDC_SOURCE_PATH_EDIT, L"");
    RunThroughTheButton();
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(recorder.Dialogs()[0].style & wxHELP, 0);
}

TEST_F(SplitFormTest, LimitTransferReadsTheLeadingInteger)
{
    struct LimitCase
    {
        const wchar_t* text;
        bool ok;
        int value;
    };
    const LimitCase cases[] = {
        {L"15abc", true, 15}, {L" 15", true, 15}, {L"-3", true, -3},
        {L"", false, 0},      {L"abc", false, 0}, {L"+7", true, 7},
    };
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        recorder.Clear();
        SetFieldText(IDC_HEADING_LIMIT_EDIT, L"20");
        ASSERT_TRUE(View()->UpdateData(true));
        SetFieldText(IDC_HEADING_LIMIT_EDIT, c.text);
        EXPECT_EQ(View()->UpdateData(true), c.ok);
        EXPECT_EQ(View()->GetSettings().headingLimit, c.ok ? c.value : 20);
        EXPECT_EQ(recorder.Dialogs().size(), c.ok ? 0u : 1u);
    }
}

TEST_F(SplitFormTest, FileErrorIsShownWithTheStopIconAndTheWindowWaitsAgain)
{
#if defined(_WIN32)
    GTEST_SKIP() << "the write is made to fail by a file size limit (RLIMIT_FSIZE), which Windows "
                    "does not have";
#else
    const fs::path novel = WriteFile("凡人.txt", kNovel);
    const fs::path folder = temp.path() / fs::u8path("凡人");
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(novel));

    // A file size limit of a few bytes makes the first chapter's write fail.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tiny = saved;
    tiny.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    RunThroughTheButton();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

    ASSERT_EQ(recorder.Dialogs().size(), 1u) << "no completion after a file error";
    const RecordedDialog& error = recorder.Dialogs()[0];
    EXPECT_EQ(error.message, wxString(L"访问 ") + Wx(folder / fs::u8path("1 第一章　山村 .txt")) +
                                 L" 时文件太大。");
    EXPECT_EQ(error.caption, wxString(L"Velloc"));
    EXPECT_EQ(IconOf(error.style), wxICON_STOP);
    // The failing chapter holds what the system took, no later one is left, and the window takes
    // the next click.
    EXPECT_EQ(fs::file_size(folder / fs::u8path("1 第一章　山村 .txt")), 4u);
    EXPECT_FALSE(fs::exists(folder / fs::u8path("2 第二章　出门 .txt")));
    ASSERT_NE(Frame(), nullptr);
    recorder.Clear();
    SetFieldText(IDC_KEYWORD_EDIT, L"");
    RunThroughTheButton();
    EXPECT_EQ(recorder.Dialogs().size(), 1u);
#endif
}

TEST_F(SplitFormTest, BrowseWarnsAboutABadFileNameInsteadOfOpeningTheDialog)
{
    SetFieldText(IDC_SOURCE_PATH_EDIT, L"/书/凡*人.txt");
    ClickButton(IDC_SOURCE_BROWSE_BUTTON);
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(recorder.Dialogs()[0].kind, RecordedDialog::Kind::Message);
    EXPECT_EQ(recorder.Dialogs()[0].message, wxString(L"/书/凡*人.txt\n文件名不正确。"));
    EXPECT_EQ(recorder.Dialogs()[0].caption, wxString(L"Velloc"));
    EXPECT_EQ(FieldText(IDC_SOURCE_PATH_EDIT), wxString(L"/书/凡*人.txt"));
}

TEST_F(SplitFormTest, BrowseOffersTxtFilesAndTakesTheChosenPath)
{
    // An empty field: no preset; cancelling leaves the field alone.
    ClickButton(IDC_SOURCE_BROWSE_BUTTON);
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(recorder.Dialogs()[0].kind, RecordedDialog::Kind::File);
    EXPECT_EQ(recorder.Dialogs()[0].wildcard, wxString(L"txt文件|*.txt"));
    EXPECT_EQ(recorder.Dialogs()[0].fileName, wxString());
    EXPECT_EQ(FieldText(IDC_SOURCE_PATH_EDIT), wxString());

    // A path in the field presets the dialog; the chosen file replaces the text.
    const fs::path novel = WriteFile("凡人.txt", kNovel);
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(temp.path() / fs::u8path("旧.txt")));
    recorder.AnswerFileDialogs(Wx(novel));
    ClickButton(IDC_SOURCE_BROWSE_BUTTON);
    ASSERT_EQ(recorder.Dialogs().size(), 2u);
    EXPECT_EQ(recorder.Dialogs()[1].fileName, wxString(L"旧.txt"));
    EXPECT_EQ(FieldText(IDC_SOURCE_PATH_EDIT), Wx(novel));
    EXPECT_TRUE(Field(IDC_SOURCE_PATH_EDIT)->IsModified());
}

} // namespace
