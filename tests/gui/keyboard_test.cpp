// The window by keyboard alone: real keys through the X server reach the ribbon's pages (F6),
// the form's fields and the options by their letters (Alt), the preview (Ctrl+L, F5), the
// application menu (Alt+F), and a whole split with an option and a correction is made without
// one mouse event.
#include "app/chapter_preview_dlg.h"
#include "app/main_frame.h"
#include "app/options_page.h"
#include "app/preview_rows.h"
#include "app/resource.h"
#include "app/velloc_doc.h"
#include "app/velloc_view.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/ribbon/bar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <map>

namespace
{

using namespace velloc::test;
namespace fs = std::filesystem;

class KeyboardTest : public GuiSession
{
protected:
    void SetUp() override
    {
        GuiSession::SetUp();
        Frame()->Raise();
        Pump();
    }

    // Presses a key and waits until the focus has left the window it was in.
    void PressAndWaitForFocus(int key, int modifiers = wxMOD_NONE)
    {
        wxWindow* before = wxWindow::FindFocus();
        sim.Char(key, modifiers);
        PumpUntil([before] { return wxWindow::FindFocus() != before; }, 2000);
    }

    static bool Within(wxWindow* window, wxWindow* ancestor)
    {
        for (; window != nullptr; window = window->GetParent())
        {
            if (window == ancestor)
            {
                return true;
            }
        }
        return false;
    }

    wxUIActionSimulator sim;
};

// F6 went nowhere: no key reached the ribbon. It now visits the form, the 选项 page and the
// 输出 page in turn, Shift+F6 the other way, and the page it enters is shown.
TEST_F(KeyboardTest, F6VisitsTheFormAndEachOptionPage)
{
    velloc::app::OptionPages* pages = Frame()->GetOptionPages();
    ASSERT_NE(pages, nullptr);
    Field(IDC_SOURCE_PATH_EDIT)->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == Field(IDC_SOURCE_PATH_EDIT); }));
    PressAndWaitForFocus(WXK_F6);
    EXPECT_TRUE(Within(wxWindow::FindFocus(), pages->GetOptionsPage()));
    EXPECT_EQ(Frame()->GetRibbonBar()->GetActivePage(), 1);
    PressAndWaitForFocus(WXK_F6);
    EXPECT_TRUE(Within(wxWindow::FindFocus(), pages->GetOutputPage()));
    EXPECT_EQ(Frame()->GetRibbonBar()->GetActivePage(), 2);
    PressAndWaitForFocus(WXK_F6);
    EXPECT_TRUE(Within(wxWindow::FindFocus(), View()->GetForm()));
    PressAndWaitForFocus(WXK_F6, wxMOD_SHIFT);
    EXPECT_TRUE(Within(wxWindow::FindFocus(), pages->GetOutputPage()));
}

// Every option of the ribbon had no key. Alt and the letter in its label reach it from anywhere:
// a tick is ticked, a field or choice gets the focus, and its page is shown.
TEST_F(KeyboardTest, AltAndAnOptionsLetterReachIt)
{
    velloc::app::OptionPages* pages = Frame()->GetOptionPages();
    Field(IDC_KEYWORD_EDIT)->SetFocus();
    Pump();
    sim.Char('k', wxMOD_ALT); // 保留正文前的内容(K)
    ASSERT_TRUE(PumpUntil([this] { return App().GetDocument()->GetOptions().keepFront; }));
    EXPECT_EQ(wxWindow::FindFocus(), pages->FindControl(IDC_KEEP_FRONT_OPTION));
    EXPECT_EQ(Frame()->GetRibbonBar()->GetActivePage(), 2);
    sim.Char('e', wxMOD_ALT); // 源文件编码(E)
    EXPECT_TRUE(PumpUntil(
        [pages]
        { return wxWindow::FindFocus() == pages->FindControl(IDC_SOURCE_ENCODING_CHOICE); }));
    EXPECT_EQ(Frame()->GetRibbonBar()->GetActivePage(), 1);
    sim.Char('r', wxMOD_ALT); // 正则表达式(R)
    EXPECT_TRUE(PumpUntil(
        [pages]
        { return wxWindow::FindFocus() == pages->FindControl(IDC_HEADING_EXPRESSION_EDIT); }));
}

// The form's fields had no letter. Alt and the letter in a field's label now reach that field
// from anywhere, the ribbon's pages included, and no letter stands in two labels of the window.
TEST_F(KeyboardTest, AltAndAFieldsLetterReachItAndEachLetterIsOnce)
{
    velloc::app::OptionPages* pages = Frame()->GetOptionPages();
    std::map<wxUniChar, wxString> letters;
    const std::function<void(wxWindow*)> collect = [&](wxWindow* window)
    {
        for (wxWindow* child : window->GetChildren())
        {
            const wxString label = child->GetLabel();
            const std::size_t amp = label.find('&');
            if ((dynamic_cast<wxStaticText*>(child) != nullptr ||
                 dynamic_cast<wxCheckBox*>(child) != nullptr) &&
                amp != wxString::npos && amp + 1 < label.length())
            {
                const wxUniChar letter = wxToupper(label[amp + 1]);
                EXPECT_EQ(letters.count(letter), 0u)
                    << label.utf8_string() << " and " << letters[letter].utf8_string();
                letters[letter] = label;
            }
            collect(child);
        }
    };
    collect(View()->GetForm());
    collect(pages->GetOptionsPage());
    collect(pages->GetOutputPage());

    // From the 选项 page, reached by its own letter: 正则表达式(R).
    Field(IDC_KEYWORD_EDIT)->SetFocus();
    Pump();
    sim.Char('r', wxMOD_ALT);
    ASSERT_TRUE(PumpUntil(
        [pages]
        { return wxWindow::FindFocus() == pages->FindControl(IDC_HEADING_EXPRESSION_EDIT); }));
    const struct
    {
        char letter;
        int field;
    } cases[] = {
        {'p', IDC_SOURCE_PATH_EDIT},   // 选择txt小说文件(P)
        {'l', IDC_HEADING_LIMIT_EDIT}, // 章节标题所在行最多字数(L)
        {'w', IDC_KEYWORD_EDIT},       // 章节名称包含的关键字(W)
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(letters.count(wxToupper(c.letter)), 1u);
        sim.Char(c.letter, wxMOD_ALT);
        EXPECT_TRUE(PumpUntil([this, &c] { return wxWindow::FindFocus() == Field(c.field); }));
    }
}

// Ctrl+L and F5 list the chapters as 预览章节 does.
TEST_F(KeyboardTest, CtrlLAndF5OpenThePreview)
{
    const std::string novel = "\xB5\xDA\xD2\xBB\xD5\xC2\r\ntext\r\n"; // 第一章
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("k.txt", novel)));
    Field(IDC_SOURCE_PATH_EDIT)->SetFocus();
    Pump();
    recorder.AnswerOtherDialogs(wxID_CANCEL);
    for (const auto& [key, modifiers] :
         {std::pair<int, int>{'l', wxMOD_CONTROL}, std::pair<int, int>{WXK_F5, wxMOD_NONE}})
    {
        recorder.Clear();
        sim.Char(key, modifiers);
        EXPECT_TRUE(PumpUntil([this] { return !recorder.Dialogs().empty(); }, 10000)) << key;
        ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }, 10000));
        ASSERT_EQ(recorder.Dialogs().size(), 1u);
        EXPECT_EQ(recorder.Dialogs()[0].caption, wxString(L"预览章节"));
    }
}

// The whole way without the mouse: the path typed, an option set on the 选项 page reached by
// F6, the path field again by its letter, the preview by Ctrl+L, a suspect ticked with Space and
// the split started with Enter.
TEST_F(KeyboardTest, SplitWithAnOptionAndACorrectionByKeysAlone)
{
    const std::string sentence =
        "\xCB\xFB\xB7\xAD\xB5\xBD\xB5\xDA\xCA\xAE\xB6\xFE\xD5\xC2\xA3\xAC\xCD\xA3\xD7\xA1\xC1\xCB"
        "\xA1\xA3\r\n"; // 他翻到第十二章，停住了。
    const std::string chapterOne = "\xB5\xDA\xD2\xBB\xD5\xC2\r\n"               // 第一章
                                   "\xD5\xFD\xCE\xC4\xD2\xBB\r\n"               // 正文一
                                   + sentence + "\xD5\xFD\xCE\xC4\xB6\xFE\r\n"; // 正文二
    const std::string chapterTwo = "\xB5\xDA\xB6\xFE\xD5\xC2\r\n"               // 第二章
                                   "\xD5\xFD\xCE\xC4\xC8\xFD\r\n";              // 正文三
    const fs::path novel = WriteFile("k.txt", chapterOne + chapterTwo);
    const wxString path = Wx(novel);
    ASSERT_TRUE(path.IsAscii()) << "the simulator types ASCII only";

    wxTextCtrl* field = Field(IDC_SOURCE_PATH_EDIT);
    SetFieldText(IDC_SOURCE_PATH_EDIT, wxString());
    field->SetFocus();
    ASSERT_TRUE(PumpUntil([field] { return wxWindow::FindFocus() == field; }));
    sim.Text(path.ToAscii());
    ASSERT_TRUE(PumpUntil([this, path] { return FieldText(IDC_SOURCE_PATH_EDIT) == path; }))
        << FieldText(IDC_SOURCE_PATH_EDIT).utf8_string();

    // F6 into the 选项 page, Tab to 识别序章、番外等, Space ticks it, Alt+P (the letter of
    // 选择txt小说文件) back to the path field.
    PressAndWaitForFocus(WXK_F6);
    EXPECT_EQ(wxWindow::FindFocus(),
              Frame()->GetOptionPages()->FindControl(IDC_SOURCE_ENCODING_CHOICE))
        << "F6 enters the page at its first control";
    auto* sections =
        dynamic_cast<wxCheckBox*>(Frame()->GetOptionPages()->FindControl(IDC_SECTIONS_OPTION));
    ASSERT_NE(sections, nullptr);
    for (int step = 0; step < 6 && wxWindow::FindFocus() != sections; ++step)
    {
        PressAndWaitForFocus(WXK_TAB);
    }
    ASSERT_EQ(wxWindow::FindFocus(), sections) << "Tab reaches the option";
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(PumpUntil([this] { return App().GetDocument()->GetOptions().sections; }))
        << "Space sets the option";
    sim.Char('p', wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([field] { return wxWindow::FindFocus() == field; }))
        << "Alt+P reaches the path field";

    bool ticked = false;
    recorder.OnOtherDialog(WithPreview(
        [&](CChapterPreviewDlg& preview)
        {
            wxListCtrl& list = ListOf(preview);
            velloc::app::PreviewRows& rows = preview.GetRows();
            for (std::size_t i = 0; i < rows.Count(); ++i)
            {
                if (rows.At(i).line == 3) // the sentence
                {
                    PressKeyOnRow(list, static_cast<long>(i), WXK_SPACE);
                    ticked = rows.IsTicked(i);
                    PressKeyOnRow(list, static_cast<long>(i), WXK_RETURN);
                }
            }
        }));
    sim.Char('l', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([this] { return recorder.Dialogs().size() >= 2; }, 20000));
    ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }, 20000));
    Pump();

    EXPECT_TRUE(ticked);
    EXPECT_TRUE(App().GetDocument()->GetListingOptions().sections) << "the option reached the run";
    const fs::path folder = temp.path() / "k";
    EXPECT_EQ(ReadFileBytes(folder / fs::u8path(u8"1 第一章 .txt")), chapterOne);
    EXPECT_EQ(ReadFileBytes(folder / fs::u8path(u8"2 第二章 .txt")), chapterTwo);
    EXPECT_FALSE(fs::exists(folder / fs::u8path(u8"3 第二章 .txt")));
    ASSERT_EQ(recorder.Dialogs().size(), 2u);
    EXPECT_TRUE(recorder.Dialogs()[1].message.StartsWith(L"分割完成"))
        << recorder.Dialogs()[1].message.utf8_string();
}

// Alt+F opens the application menu (its 选项 and 退出 then have their own letters).
TEST_F(KeyboardTest, AltFOpensTheApplicationMenu)
{
    bool opened = false;
    Frame()->Bind(wxEVT_MENU_OPEN,
                  [&opened](wxMenuEvent& event)
                  {
                      opened = true;
                      event.Skip();
                  });
    Field(IDC_KEYWORD_EDIT)->SetFocus();
    Pump();
    // The menu's own loop runs until a key closes it: Escape, sent a moment later.
    wxTheApp->CallAfter([this] { wxTheApp->CallAfter([this] { sim.Char(WXK_ESCAPE); }); });
    sim.Char('f', wxMOD_ALT);
    PumpUntil([&opened] { return opened; }, 3000);
    EXPECT_TRUE(opened);
}

} // namespace
