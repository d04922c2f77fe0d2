// Expression rules through the window on the real engine: an expression typed on the options
// page and a rules file with a rule chosen by name find headings the keywords do not, and an
// expression that does not compile is refused with the engine's message. On Windows this is
// the cross-built PCRE2's work, as on Linux Debian's.
#include "app/main_frame.h"
#include "app/options_page.h"
#include "app/resource.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"

#include <wx/textctrl.h>

namespace
{

using namespace velloc::test;
namespace fs = std::filesystem;

// 书名 / 卷一　开端 / 天亮 / 卷二　出门 / 他走了, in GBK: no line the keywords 第  章 find.
const std::string kNovel = "\xCA\xE9\xC3\xFB\r\n"
                           "\xBE\xED\xD2\xBB\xA1\xA1\xBF\xAA\xB6\xCB\r\n"
                           "\xCC\xEC\xC1\xC1\r\n"
                           "\xBE\xED\xB6\xFE\xA1\xA1\xB3\xF6\xC3\xC5\r\n"
                           "\xCB\xFB\xD7\xDF\xC1\xCB\r\n";

class RuleSplitTest : public GuiSession
{
protected:
    void Type(int id, const wxString& text) const
    {
        auto* field = dynamic_cast<wxTextCtrl*>(Frame()->GetOptionPages()->FindControl(id));
        ASSERT_NE(field, nullptr) << "no field " << id;
        field->SetValue(text); // reports the change as typing does
    }

    // Splits the novel through the button; returns the chapter files written.
    std::vector<std::string> Split()
    {
        const fs::path novel = WriteFile("卷.txt", kNovel);
        SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(novel));
        RunThroughTheButton();
        const fs::path folder = temp.path() / fs::u8path("卷");
        return fs::is_directory(folder) ? ChapterFileNames(folder) : std::vector<std::string>();
    }

    const std::vector<std::string> kVolumes{"1 卷一　开端 .txt", "2 卷二　出门 .txt"};
};

TEST_F(RuleSplitTest, ExpressionFindsTheHeadings)
{
    Type(IDC_HEADING_EXPRESSION_EDIT, L"^卷[一二三](?=\\p{Zs})");
    EXPECT_EQ(Split(), kVolumes);
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_TRUE(recorder.Dialogs()[0].message.StartsWith(L"分割完成"))
        << recorder.Dialogs()[0].message.utf8_string();
}

TEST_F(RuleSplitTest, RulesFileRuleChosenByName)
{
    // Two enabled rules: the one named takes the headings, the other (every line) is not used.
    const fs::path rules =
        WriteFile("书源.json", R"([{"name": "每行", "rule": "^.", "enable": true},)"
                               R"( {"name": "卷名", "rule": "^卷.　", "enable": true}])");
    Type(IDC_RULES_FILE_EDIT, Wx(rules));
    Type(IDC_RULE_NAME_EDIT, L"卷名");
    EXPECT_EQ(Split(), kVolumes);
}

TEST_F(RuleSplitTest, ExpressionThatDoesNotCompileIsRefused)
{
    Type(IDC_HEADING_EXPRESSION_EDIT, L"^卷(");
    EXPECT_TRUE(Split().empty());
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    // The compiler's reason for the fault, not the refusal of a build without an expression engine.
    EXPECT_NE(recorder.Dialogs()[0].message.Find(wxString::FromUTF8("缺少对应的右括号")),
              wxNOT_FOUND)
        << recorder.Dialogs()[0].message.utf8_string();
}

} // namespace
