// The window's small pure pieces: the string bridge, label wrapping, the browse button's rules.
#include "app/browse_rules.h"
#include "app/label_wrap.h"
#include "app/message_box.h"
#include "app/run_progress.h"
#include "app/start_options.h"
#include "app/string_bridge.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <sstream>
#include <vector>

namespace
{

using namespace velloc::app;

TEST(StringBridgeTest, ChineseAndSupplementaryTextRoundTrips)
{
    const std::u16string text = u"第一章\u3000青云 \U00020000 .txt";
    const wxString wide = ToWx(text);
    EXPECT_EQ(wide, wxString(L"第一章\u3000青云 \U00020000 .txt"));
    EXPECT_EQ(ToU16(wide), text);
}

// A lone surrogate (a broken file name) must not make the whole conversion fail or stop early.
TEST(StringBridgeTest, LoneSurrogateBecomesReplacementCharacter)
{
    const std::u16string text = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    EXPECT_EQ(ToWx(text), wxString(L"a\uFFFDb\uFFFD"));
}

// Every character is 10 pixels wide.
int TenEach(const wxString& text)
{
    return static_cast<int>(text.length()) * 10;
}

TEST(LabelWrapTest, ChineseWrapsBetweenAnyCharacters)
{
    EXPECT_EQ(WrapLabelText(L"章节名称包含的关键字", 60, TenEach),
              wxString(L"章节名称包含\n的关键字"));
}

TEST(LabelWrapTest, LatinWordMovesWholeAndLineBreaksStay)
{
    EXPECT_EQ(WrapLabelText(L"选择txt小说文件", 40, TenEach), wxString(L"选择\ntxt小\n说文件"));
    EXPECT_EQ(WrapLabelText(L"章节标题所在行\n最多字数", 70, TenEach),
              wxString(L"章节标题所在行\n最多字数"));
    // A mnemonic moves whole and its "&" takes no room.
    EXPECT_EQ(WrapLabelText(L"选择txt小说文件(&P)", 40, TenEach),
              wxString(L"选择\ntxt小\n说文件\n(&P)"));
    EXPECT_EQ(WrapLabelText(L"关键字(&W)", 60, TenEach), wxString(L"关键字(&W)"));
    // A word longer than the line is cut rather than looping or dropping characters.
    EXPECT_EQ(WrapLabelText(L"abcdefgh", 30, TenEach), wxString(L"abc\ndef\ngh"));
}

TEST(MessageFitTest, OnlyTooWideLinesAreShortenedInTheMiddle)
{
    // Fits: unchanged, line breaks and empty lines included.
    EXPECT_EQ(FitLinesToWidth(L"无法打开\n\n/a/b.txt", 80, TenEach),
              wxString(L"无法打开\n\n/a/b.txt"));
    // 12 characters into 8: seven kept, four from the start and three from the end, around "…".
    EXPECT_EQ(FitLinesToWidth(L"无法打开\n/abcdefghijk", 80, TenEach),
              wxString(L"无法打开\n/abc…ijk"));
    const wxString shortened = FitLinesToWidth(wxString('x', 5000) + "\nend", 300, TenEach);
    EXPECT_EQ(shortened, wxString('x', 15) + L"…" + wxString('x', 14) + "\nend");
    // Only the path gives way: the reason and the error's position after it stay whole.
    EXPECT_EQ(
        FitLinesToWidth(L"规则文件 /aaaa/bbbb/cccc/rules.json：第 3 行第 17 列出错", 300, TenEach),
        wxString(L"规则文件 /aaaa….json：第 3 行第 17 列出错"));
    EXPECT_EQ(
        FitLinesToWidth(L"无法读取 C:\\书\\很长的文件夹名字\\小说.txt（拒绝访问）", 200, TenEach),
        wxString(L"无法读取 C:\\书….txt（拒绝访问）"));
}

TEST(RunProgressTest, PercentAndSizesOfTheRun)
{
    EXPECT_EQ(FormatRunProgress(0, 0), wxString(L"正在分割…"));
    EXPECT_EQ(FormatRunProgress(512, 1000),
              wxString(L"正在分割：51%（已处理 512 字节，共 1000 字节）"));
    EXPECT_EQ(FormatRunProgress(3u << 20, 2ull << 30),
              wxString(L"正在分割：0%（已处理 3.0 MiB，共 2.00 GiB）"));
    // A novel that grew during the run never shows more than all of it.
    EXPECT_EQ(FormatRunProgress(5000, 4096),
              wxString(L"正在分割：100%（已处理 4.0 KiB，共 4.0 KiB）"));
}

struct BrowseCase
{
    const wchar_t* field;
    bool warns;
    const wchar_t* presetFolder;
    const wchar_t* presetName;
};

TEST(BrowseRulesTest, WarningAndPresetFollowTheFileNamePart)
{
    const BrowseCase cases[] = {
        {L"", false, L"", L""},
        {L"/书/凡人.txt", false, L"/书", L"凡人.txt"},
        {L"/书/  .txt", false, L"", L""}, // blank name part: no preset
        {L"/书/凡*人.txt", true, L"", L""},
        {L"/书/a|b", true, L"", L""},
        {L"/书/<>/凡人.txt", false, L"/书/<>", L"凡人.txt"}, // only the name part counts
        {L"/书/凡人.t?t", false, L"/书", L"凡人.t?t"},
    };
    for (const BrowseCase& c : cases)
    {
        SCOPED_TRACE(wxString(c.field).utf8_string());
        EXPECT_EQ(HasBadFileName(c.field), c.warns);
        if (!c.warns)
        {
            const BrowsePreset preset = MakeBrowsePreset(c.field);
            // The folder comes back with the system's own separator.
            wxString folder(c.presetFolder);
            folder.Replace("/", wxString(wxFILE_SEP_PATH));
            EXPECT_EQ(preset.folder, folder);
            EXPECT_EQ(preset.fileName, wxString(c.presetName));
        }
    }
}

TEST(BrowseRulesTest, DefaultExtensionOnlyForANewNameWithoutOne)
{
    EXPECT_EQ(ApplyDefaultExtension(L"/nowhere/凡人", L"txt"), wxString(L"/nowhere/凡人.txt"));
    EXPECT_EQ(ApplyDefaultExtension(L"/nowhere/凡人.text", L"txt"),
              wxString(L"/nowhere/凡人.text"));
    velloc::test::TempFolder temp;
    const wxString existing = wxString::FromUTF8((temp.path() / "凡人").u8string());
    velloc::test::WriteFileBytes(temp.path() / "凡人", "x");
    EXPECT_EQ(ApplyDefaultExtension(existing, L"txt"), existing);
}

} // namespace

namespace
{

// --help and --version are answered before the toolkit starts (no display needed), with exit
// code 0; anything else starts the window, and after "--" every argument is a novel's name.
TEST(StartOptionsTest, HelpAndVersionAnswerWithoutAWindow)
{
    const struct
    {
        std::vector<const char*> arguments;
        bool answered;
        const char* starts;
    } cases[] = {
        {{"velloc", "--version"}, true, "velloc (Velloc) "},
        {{"velloc", "--help"}, true, "用法：velloc [小说.txt]"},
        {{"velloc", "凡人.txt", "-h"}, true, "用法："},
        {{"velloc"}, false, ""},
        {{"velloc", "凡人.txt"}, false, ""},
        {{"velloc", "--", "--help"}, false, ""},
    };
    for (const auto& c : cases)
    {
        std::ostringstream out;
        const std::optional<int> code = velloc::app::AnswerWithoutWindow(
            static_cast<int>(c.arguments.size()), c.arguments.data(), out);
        ASSERT_EQ(code.has_value(), c.answered) << c.arguments.back();
        if (c.answered)
        {
            EXPECT_EQ(*code, 0);
            EXPECT_EQ(out.str().rfind(c.starts, 0), 0u) << out.str();
        }
        else
        {
            EXPECT_TRUE(out.str().empty());
        }
    }
}

} // namespace
