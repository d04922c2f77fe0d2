// The chapter preview: what it shows of a list (suspects marked and on their own behind a
// filter), ticks that survive the filter, and the split it starts with the ticked lines as
// ordinary text.
#include "app/chapter_preview_dlg.h"
#include "app/engine_calls.h"
#include "app/preview_rows.h"
#include "app/resource.h"
#include "app/string_bridge.h"
#include "app/velloc_doc.h"
#include "app/velloc_view.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <mutex>

namespace
{

using namespace velloc::test;

// Adds a row titled 第<last digit>章, with the file name `file` (none when null).
void AddRow(velloc::ChapterRows& rows, std::int64_t number, std::int64_t line,
            std::uint32_t flags = 0, const char16_t* file = nullptr)
{
    const std::u16string title =
        u"第" + std::u16string(1, static_cast<char16_t>(u'0' + number % 10)) + u"章";
    velloc::ChapterRow row;
    row.number = number;
    row.line = line;
    row.offset = static_cast<std::uint64_t>(line) * 10;
    row.size = 1000 + static_cast<std::uint64_t>(number);
    row.title = title;
    row.flags = flags;
    if (file != nullptr)
    {
        row.file = file;
    }
    rows.push_back(row);
}

// Front matter, four chapters, two of them suspect; with the file names `files` if given.
velloc::ChapterRows SampleRows(const char16_t* const* files = nullptr)
{
    const struct
    {
        std::int64_t number;
        std::int64_t line;
        std::uint32_t flags;
    } rows[] = {{0, 1, 0},
                {1, 4, 0},
                {2, 20, velloc::kSuspectSentence},
                {3, 35, 0},
                {4, 36, velloc::kSuspectRepeatedTitle | velloc::kSuspectTiny}};
    velloc::ChapterRows sample;
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        AddRow(sample, rows[i].number, rows[i].line, rows[i].flags,
               files != nullptr ? files[i] : nullptr);
    }
    return sample;
}

TEST(PreviewRowsTest, FilterShowsSuspectsInOrderAndTicksSurviveIt)
{
    const velloc::ChapterRows rows = SampleRows();
    velloc::app::PreviewRows shown(rows);
    EXPECT_EQ(shown.Count(), 5u);
    shown.ShowSuspectsOnly(true);
    ASSERT_EQ(shown.Count(), 2u);
    EXPECT_EQ(shown.At(0).line, 20);
    EXPECT_EQ(shown.At(1).line, 36);
    shown.SetTicked(1, true); // line 36
    shown.ShowSuspectsOnly(false);
    EXPECT_TRUE(shown.IsTicked(4));
    shown.SetTicked(2, true); // line 20, ticked twice counts once
    shown.SetTicked(2, true);
    shown.SetTicked(0, true); // front matter: it has no heading line to make ordinary
    EXPECT_FALSE(shown.IsTicked(0));
    EXPECT_EQ(shown.TickedCount(), 2u);
    EXPECT_EQ(shown.TickedLines(), (std::vector<std::int64_t>{20, 36}));
    shown.SetTicked(4, false);
    EXPECT_EQ(shown.TickedLines(), (std::vector<std::int64_t>{20}));
    EXPECT_EQ(shown.TickedCount(), 1u);
}

// The rows show what the split with the ticks writes: a ticked row joins the file before it,
// the later files move up and keep the list's leading zeros, and a split's corrections start
// ticked.
TEST(PreviewRowsTest, TicksRenumberTheFilesAfterThem)
{
    const char16_t* files[] = {u"0 书名 .txt", u"01 x .txt", u"02 x .txt", u"03 x .txt",
                               u"04 x .txt"};
    const velloc::ChapterRows rows = SampleRows(files);
    velloc::app::PreviewRows shown(rows, {20, 99});
    EXPECT_EQ(shown.TickedCount(), 1u) << "a line that is no row's is no tick";
    EXPECT_TRUE(shown.IsTicked(2));
    const std::int64_t numbers[] = {0, 1, 1, 2, 3};
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(shown.NumberAfterTicks(i), numbers[i]) << i;
    }
    EXPECT_EQ(shown.NumberTextAfterTicks(0), wxString("0"));
    EXPECT_EQ(shown.NumberTextAfterTicks(3), wxString("02"));
    EXPECT_EQ(shown.SizeAfterTicks(1), rows[1].size + rows[2].size);
    EXPECT_EQ(shown.SizeAfterTicks(2), 0u);
    shown.SetTicked(2, false);
    EXPECT_EQ(shown.NumberAfterTicks(4), 4);
    EXPECT_EQ(shown.SizeAfterTicks(1), rows[1].size);
    EXPECT_FALSE(shown.FirstHeadingTicked()) << "there is front matter before it";

    // Without front matter the first heading's text becomes chapter 0.
    velloc::ChapterRows bare;
    AddRow(bare, 1, 1);
    AddRow(bare, 2, 9);
    AddRow(bare, 3, 12);
    velloc::app::PreviewRows first(bare);
    first.SetTicked(0, true);
    EXPECT_TRUE(first.FirstHeadingTicked());
    EXPECT_EQ(first.NumberAfterTicks(0), 0);
    EXPECT_EQ(first.NumberAfterTicks(1), 1);
    EXPECT_EQ(first.NumberAfterTicks(2), 2);
}

TEST(PreviewRowsTest, NumbersAreGroupedByThree)
{
    EXPECT_EQ(velloc::app::GroupDigits(0), wxString("0"));
    EXPECT_EQ(velloc::app::GroupDigits(999), wxString("999"));
    EXPECT_EQ(velloc::app::GroupDigits(1000), wxString("1,000"));
    EXPECT_EQ(velloc::app::GroupDigits(50000), wxString("50,000"));
    EXPECT_EQ(velloc::app::GroupDigits(123456789), wxString("123,456,789"));
}

TEST(PreviewRowsTest, FlagsReadAsTheirExplanationsInBitOrder)
{
    EXPECT_TRUE(velloc::app::SuspectText(0).empty());
    const wxString both =
        velloc::app::SuspectText(velloc::kSuspectTiny | velloc::kSuspectNumberGap);
    const wxString gap = velloc::app::SuspectText(velloc::kSuspectNumberGap);
    const wxString tiny = velloc::app::SuspectText(velloc::kSuspectTiny);
    EXPECT_FALSE(gap.empty());
    EXPECT_EQ(both, gap + L"；" + tiny);
}

// The box a row shows: 1 ticked, 0 not, -1 none.
int BoxOf(const wxListCtrl& list, long row)
{
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    return list.GetItem(item) ? item.GetImage() : -2;
}

class PreviewTest : public GuiSession
{
protected:
    void SetUp() override
    {
        GuiSession::SetUp();
        velloc::app::SetChapterLister(
            [this](const velloc::SplitSettings& settings, const velloc::SplitOptions& options,
                   velloc::RunHost&)
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_listedPath = settings.sourcePath;
                m_listedOptions = options;
                velloc::ChapterListing listing;
                listing.status = velloc::SplitStatus::Completed;
                listing.rows = m_rows;
                listing.suspects = 2;
                return listing;
            });
        velloc::app::SetSplitRunner(
            [this](const velloc::SplitSettings& settings, const velloc::SplitOptions& options,
                   velloc::RunHost& host)
            {
                velloc::SplitOutcome outcome;
                outcome.status = velloc::SplitStatus::Completed;
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    m_splitPath = settings.sourcePath;
                    m_splitOptions.push_back(options);
                    outcome.suspects = m_splitSuspects;
                }
                // Not under the lock: the message waits for the window, which may want it.
                if (outcome.suspects > 0)
                {
                    host.ShowMessage(velloc::MessageKind::Completion, u"分割完成", {});
                }
                return outcome;
            });
    }

    void TearDown() override
    {
        velloc::app::SetChapterLister({});
        velloc::app::SetSplitRunner({});
        GuiSession::TearDown();
    }

    void PreviewAndWait()
    {
        SendCommand(ID_PREVIEW_CHAPTERS);
        EXPECT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }, 10000));
        Pump();
    }

    std::mutex m_mutex;
    velloc::ChapterRows m_rows = SampleRows(); // what the list gives
    std::int64_t m_splitSuspects = 0;          // what a split reports
    std::u16string m_listedPath;
    velloc::SplitOptions m_listedOptions;
    std::u16string m_splitPath;
    std::vector<velloc::SplitOptions> m_splitOptions;
};

TEST_F(PreviewTest, TickedRowsBecomeTheSplitsOrdinaryLines)
{
    const std::filesystem::path novel = WriteFile("n.txt", "x");
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(novel));
    App().GetDocument()->SetOptions(
        []
        {
            velloc::SplitOptions options;
            options.sections = true;
            return options;
        }());
    bool seen = false;
    recorder.OnOtherDialog(WithPreview(
        [&seen](CChapterPreviewDlg& preview)
        {
            seen = true;
            auto* list = dynamic_cast<wxListCtrl*>(preview.FindWindow(IDC_PREVIEW_LIST));
            auto* only = dynamic_cast<wxCheckBox*>(preview.FindWindow(IDC_PREVIEW_SUSPECTS_ONLY));
            ASSERT_NE(list, nullptr);
            ASSERT_NE(only, nullptr);
            // With suspects, it opens on them.
            EXPECT_TRUE(only->GetValue());
            EXPECT_EQ(list->GetItemCount(), 2);
            EXPECT_EQ(list->GetItemText(0, 1), wxString("20"));
            EXPECT_FALSE(list->GetItemText(1, 4).empty()) << "the flags are explained";
            // Space on the second suspect ticks it.
            PressKeyOnRow(*list, 1, WXK_SPACE);
            EXPECT_EQ(preview.GetNotHeadingLines(), (std::vector<std::int64_t>{36}));
            EXPECT_EQ(BoxOf(*list, 1), 1);
            // All rows again: the tick stays on its row.
            only->SetValue(false);
            wxCommandEvent all(wxEVT_CHECKBOX, IDC_PREVIEW_SUSPECTS_ONLY);
            all.SetEventObject(only);
            all.SetInt(0);
            only->HandleWindowEvent(all);
            EXPECT_EQ(list->GetItemCount(), 5);
            EXPECT_EQ(preview.GetNotHeadingLines(), (std::vector<std::int64_t>{36}));
            EXPECT_EQ(BoxOf(*list, 4), 1);
            EXPECT_EQ(BoxOf(*list, 2), 0);
            EXPECT_EQ(BoxOf(*list, 0), -1) << "the front matter has no box";
            PressKeyOnRow(*list, 0, WXK_SPACE);
            EXPECT_EQ(preview.GetNotHeadingLines(), (std::vector<std::int64_t>{36}));
            preview.TickRow(3, true); // an unsuspected line 35 as well
            auto* summary = dynamic_cast<wxStaticText*>(preview.FindWindow(IDC_PREVIEW_SUMMARY));
            ASSERT_NE(summary, nullptr);
            EXPECT_EQ(
                summary->GetLabel(),
                wxString(L"共 5 个章节，其中 2 个可疑；已勾选 2 行不算标题，更正后 1 个可疑"));
        }));
    recorder.AnswerOtherDialogs(IDC_PREVIEW_SPLIT_BUTTON);
    PreviewAndWait();
    ASSERT_TRUE(seen) << "the preview opened";
    ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }, 10000));
    const std::lock_guard<std::mutex> lock(m_mutex);
    ASSERT_EQ(m_splitOptions.size(), 1u) << "the preview's button splits";
    EXPECT_EQ(m_splitOptions[0].notHeadingLines, (std::vector<std::int64_t>{35, 36}));
    EXPECT_TRUE(m_splitOptions[0].sections) << "with the options the list was made with";
    EXPECT_TRUE(m_listedOptions.notHeadingLines.empty());
    EXPECT_TRUE(m_splitPath == m_listedPath);
    EXPECT_TRUE(App().GetDocument()->GetOptions().notHeadingLines.empty())
        << "the corrections belong to that one split";
}

// A split made from the preview offers the preview again; the second list starts from the
// first split's corrections (ticked), and its split uses them with the new ones.
TEST_F(PreviewTest, CorrectionsOfASplitHoldInItsNextPreview)
{
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("n.txt", "x")));
    m_splitSuspects = 1; // no run yet: no lock needed
    int opened = 0;
    std::vector<std::int64_t> startTicks;
    recorder.OnOtherDialog(WithPreview(
        [&](CChapterPreviewDlg& preview)
        {
            preview.ShowSuspectsOnly(false);
            ++opened;
            if (opened == 1)
            {
                preview.TickRow(2, true); // line 20
                return;
            }
            startTicks = preview.GetNotHeadingLines();
            EXPECT_EQ(BoxOf(ListOf(preview), 2), 1) << "shown ticked";
            preview.TickRow(4, true); // line 36
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_splitSuspects = 0;
        }));
    recorder.AnswerOtherDialogs(IDC_PREVIEW_SPLIT_BUTTON);
    recorder.AnswerQuestions(wxID_YES); // the completion box's 预览章节
    SendCommand(ID_PREVIEW_CHAPTERS);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            return opened == 2 && !View()->IsRunning() && m_splitOptions.size() == 2;
        },
        10000));
    Pump();
    EXPECT_EQ(startTicks, (std::vector<std::int64_t>{20}));
    const std::lock_guard<std::mutex> lock(m_mutex);
    EXPECT_EQ(m_splitOptions[0].notHeadingLines, (std::vector<std::int64_t>{20}));
    EXPECT_EQ(m_splitOptions[1].notHeadingLines, (std::vector<std::int64_t>{20, 36}));
    EXPECT_TRUE(m_listedOptions.notHeadingLines.empty())
        << "the list holds every heading the rules find";
}

// Ticks are line numbers: a novel changed after its preview is not split by them.
TEST_F(PreviewTest, NovelChangedSinceThePreviewIsNotSplit)
{
    const std::filesystem::path novel = WriteFile("n.txt", "x");
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(novel));
    recorder.OnOtherDialog(WithPreview(
        [&](CChapterPreviewDlg& preview)
        {
            preview.TickRow(0, true);
            WriteFile("n.txt", "three more lines\r\n\r\n\r\nx");
        }));
    recorder.AnswerOtherDialogs(IDC_PREVIEW_SPLIT_BUTTON);
    PreviewAndWait();
    ASSERT_EQ(recorder.Dialogs().size(), 2u);
    EXPECT_EQ(recorder.Dialogs()[1].message, wxString(L"小说在预览之后被修改了，请重新预览。"));
    EXPECT_FALSE(View()->IsRunning());
    const std::lock_guard<std::mutex> lock(m_mutex);
    EXPECT_TRUE(m_splitOptions.empty());
}

// The first heading ticked: its text goes to chapter 0, and the split keeps it there (the
// preview says so), the other files numbered from 1.
TEST_F(PreviewTest, FirstHeadingTickedKeepsItsTextAsChapterZero)
{
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("n.txt", "x")));
    m_rows = {};
    AddRow(m_rows, 1, 1);
    AddRow(m_rows, 2, 20, velloc::kSuspectSentence);
    AddRow(m_rows, 3, 30);
    wxString note;
    recorder.OnOtherDialog(WithPreview(
        [&](CChapterPreviewDlg& preview)
        {
            preview.ShowSuspectsOnly(false);
            wxListCtrl& list = ListOf(preview);
            PressKeyOnRow(list, 0, WXK_SPACE);
            EXPECT_EQ(list.GetItemText(0, 0), wxString(L"→ 0"));
            EXPECT_EQ(list.GetItemText(0, 4), wxString(L"不算标题，写入第 0 章（正文前的内容）"));
            EXPECT_EQ(list.GetItemText(1, 0), wxString("1"));
            EXPECT_EQ(list.GetItemText(2, 0), wxString("2"));
            for (const RecordedDialog& seen : recorder.Dialogs())
            {
                for (const wxString& text : seen.texts)
                {
                    note += text;
                }
            }
            PressKeyOnRow(list, 1, WXK_RETURN); // Enter presses the split button
        }));
    PreviewAndWait();
    ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }, 10000));
    EXPECT_TRUE(note.Contains(L"这次分割会打开 “保留正文前的内容”")) << note.utf8_string();
    const std::lock_guard<std::mutex> lock(m_mutex);
    ASSERT_EQ(m_splitOptions.size(), 1u) << "Enter split";
    EXPECT_EQ(m_splitOptions[0].notHeadingLines, (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(m_splitOptions[0].keepFront);
    EXPECT_FALSE(App().GetDocument()->GetOptions().keepFront) << "for that split only";
}

TEST_F(PreviewTest, ClosingThePreviewSplitsNothing)
{
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("n.txt", "x")));
    recorder.AnswerOtherDialogs(wxID_CANCEL);
    PreviewAndWait();
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(recorder.Dialogs()[0].caption, wxString(L"预览章节"));
    const std::lock_guard<std::mutex> lock(m_mutex);
    EXPECT_TRUE(m_splitOptions.empty());
    EXPECT_EQ(App().GetDocument()->GetListing().rows.size(), 5u)
        << "the list stays in the document";
}

// The limit is checked as for a split: a refused one lists nothing.
TEST_F(PreviewTest, RefusedLimitListsNothing)
{
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("n.txt", "x")));
    SetFieldText(IDC_HEADING_LIMIT_EDIT, "abc");
    PreviewAndWait();
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(recorder.Dialogs()[0].message, wxString(L"请输入一个整数。"));
    const std::lock_guard<std::mutex> lock(m_mutex);
    EXPECT_TRUE(m_listedPath.empty());
}

} // namespace

namespace
{

using namespace velloc::test;
namespace fs = std::filesystem;

std::vector<std::string> FileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().u8string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The whole way with the real engine: the list of a novel where a sentence passes for a
// heading, that line ticked off in the preview, the split it starts, the files on disk.
TEST_F(GuiSession, PreviewTickedSentenceJoinsTheChapterBeforeIt)
{
    const std::string sentence =
        "\xCB\xFB\xB7\xAD\xB5\xBD\xB5\xDA\xCA\xAE\xB6\xFE\xD5\xC2\xA3\xAC\xCD\xA3\xD7\xA1\xC1\xCB"
        "\xA1\xA3\r\n"; // 他翻到第十二章，停住了。
    const std::string chapterOne = "\xB5\xDA\xD2\xBB\xD5\xC2 \xC7\xE0\xD4\xC6\r\n" // 第一章 青云
                                   "\xD5\xFD\xCE\xC4\xD2\xBB\r\n"                  // 正文一
                                   + sentence + "\xD5\xFD\xCE\xC4\xB6\xFE\r\n";    // 正文二
    const std::string chapterTwo = "\xB5\xDA\xB6\xFE\xD5\xC2 \xC9\xBD\xC3\xC5\r\n" // 第二章 山门
                                   "\xD5\xFD\xCE\xC4\xC8\xFD\r\n";                 // 正文三
    const fs::path novel = WriteFile(u8"小说.txt", "\xCA\xE9\xC3\xFB\r\n"          // 书名
                                                       + chapterOne + chapterTwo);
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(novel));

    std::size_t rowsListed = 0;
    bool sentenceFlagged = false;
    recorder.OnOtherDialog(WithPreview(
        [&](CChapterPreviewDlg& preview)
        {
            // The list's own text heads it, not a box of its own.
            auto* summary = dynamic_cast<wxStaticText*>(preview.FindWindow(IDC_PREVIEW_SUMMARY));
            ASSERT_NE(summary, nullptr);
            EXPECT_TRUE(summary->GetLabel().StartsWith(L"3 个章节，其中 "))
                << summary->GetLabel().utf8_string();
            preview.ShowSuspectsOnly(false);
            velloc::app::PreviewRows& rows = preview.GetRows();
            rowsListed = rows.Count();
            for (std::size_t i = 0; i < rows.Count(); ++i)
            {
                if (rows.At(i).line == 4)
                {
                    sentenceFlagged = (rows.At(i).flags & velloc::kSuspectSentence) != 0;
                    preview.TickRow(static_cast<long>(i), true);
                }
            }
        }));
    recorder.AnswerOtherDialogs(IDC_PREVIEW_SPLIT_BUTTON);
    SendCommand(ID_PREVIEW_CHAPTERS);
    ASSERT_TRUE(
        PumpUntil([this] { return !View()->IsRunning() && !recorder.Dialogs().empty(); }, 20000));
    ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }, 20000));
    Pump();

    EXPECT_EQ(rowsListed, 3u) << "the sentence passes for a heading by the default rule";
    EXPECT_TRUE(sentenceFlagged);
    const fs::path folder = temp.path() / fs::u8path(u8"小说");
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(FileNames(folder),
              (std::vector<std::string>{u8"1 第一章 青云 .txt", u8"2 第二章 山门 .txt"}));
    EXPECT_EQ(ReadFileBytes(folder / fs::u8path(u8"1 第一章 青云 .txt")), chapterOne);
    EXPECT_EQ(ReadFileBytes(folder / fs::u8path(u8"2 第二章 山门 .txt")), chapterTwo);
    // The preview, then the split's own completion box.
    ASSERT_EQ(recorder.Dialogs().size(), 2u);
    EXPECT_EQ(recorder.Dialogs()[0].caption, wxString(L"预览章节"));
    EXPECT_TRUE(recorder.Dialogs()[1].message.StartsWith(L"分割完成"))
        << recorder.Dialogs()[1].message.utf8_string();
}

// A tick left the other rows' flags as listed. They are now those the split with the tick will
// find: the first of a repeated title ticked, the second is no repeat any more, and unticked it
// is again.
TEST_F(GuiSession, ATickReflagsTheOtherRowsAsTheSplitWill)
{
    const std::string body = u8"天刚亮，他走出了山村的门，回头看了一眼。\n"
                             u8"路上没有人，只有风吹过山坡。\n"
                             u8"走到正午，他在一棵树下坐下。\n";
    const std::string novel = u8"第一章 山村\n" + body +
                              u8"第二章 出门\n" // lines 1, 5
                              u8"第二章 出门\n" +
                              body + // line 6
                              u8"第三章 入城\n" + body + u8"第四章 下山\n" + body +
                              u8"第五章 回家\n" + body;
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("r.txt", novel)));
    velloc::SplitOptions options;
    options.sourceEncoding = velloc::SourceEncoding::Utf8;
    App().GetDocument()->SetOptions(options);
    wxString listed;
    wxString ticked;
    wxString unticked;
    wxString summary;
    recorder.OnOtherDialog(WithPreview(
        [&](CChapterPreviewDlg& preview)
        {
            preview.ShowSuspectsOnly(false);
            wxListCtrl& list = ListOf(preview);
            ASSERT_EQ(list.GetItemCount(), 6);
            ASSERT_EQ(preview.GetRows().At(1).line, 5);
            listed = list.GetItemText(2, 4);
            preview.TickRow(1, true);
            ticked = list.GetItemText(2, 4);
            summary =
                dynamic_cast<wxStaticText*>(preview.FindWindow(IDC_PREVIEW_SUMMARY))->GetLabel();
            preview.TickRow(1, false);
            unticked = list.GetItemText(2, 4);
        }));
    recorder.AnswerOtherDialogs(wxID_CANCEL);
    SendCommand(ID_PREVIEW_CHAPTERS);
    ASSERT_TRUE(
        PumpUntil([this] { return !View()->IsRunning() && !recorder.Dialogs().empty(); }, 20000));
    Pump();
    EXPECT_EQ(listed, wxString(L"标题与紧挨着的前一章相同"));
    EXPECT_EQ(ticked, wxString()) << ticked.utf8_string();
    EXPECT_EQ(unticked, listed);
    EXPECT_TRUE(summary.EndsWith(L"；已勾选 1 行不算标题，更正后 0 个可疑"))
        << summary.utf8_string();
}

// Six chapters, the first three a contents page (headings with no text between): three
// suspects.
std::string NovelWithContentsPage()
{
    const std::string headings[] = {
        "\xB5\xDA\xD2\xBB\xD5\xC2 \xC7\xE0\xD4\xC6\r\n", // 第一章 青云
        "\xB5\xDA\xB6\xFE\xD5\xC2 \xC9\xBD\xC3\xC5\r\n", // 第二章 山门
        "\xB5\xDA\xC8\xFD\xD5\xC2 \xCF\xC2\xC9\xBD\r\n", // 第三章 下山
    };
    std::string novel = headings[0] + headings[1] + headings[2];
    for (const std::string& heading : headings)
    {
        novel += heading + std::string(200, 'x') + "\r\n";
    }
    return novel;
}

// A split whose chapters hold suspects says so in its completion box, which offers the preview:
// it lists the novel that was split, with the split's settings, even when the fields have
// changed since.
TEST_F(GuiSession, SplitWithSuspectsOffersThePreviewOfTheSameNovel)
{
    const fs::path novel = WriteFile("n.txt", NovelWithContentsPage());
    SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(novel));
    recorder.OnMessageBox(
        [this](const RecordedDialog&)
        {
            SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(temp.path() / "other.txt"));
            SetFieldText(IDC_HEADING_LIMIT_EDIT, "abc");
        });
    recorder.AnswerQuestions(wxID_YES);
    wxString summary;
    std::size_t rows = 0;
    recorder.OnOtherDialog(WithPreview(
        [&](CChapterPreviewDlg& preview)
        {
            auto* label = dynamic_cast<wxStaticText*>(preview.FindWindow(IDC_PREVIEW_SUMMARY));
            ASSERT_NE(label, nullptr);
            summary = label->GetLabel();
            preview.ShowSuspectsOnly(false);
            rows = preview.GetRows().Count();
        }));
    recorder.AnswerOtherDialogs(wxID_CANCEL);
    RunThroughTheButton();
    ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }, 20000));
    Pump();

    ASSERT_EQ(recorder.Dialogs().size(), 2u);
    const RecordedDialog& box = recorder.Dialogs()[0];
    EXPECT_TRUE(box.message.StartsWith(L"分割完成")) << box.message.utf8_string();
    EXPECT_TRUE(box.message.EndsWith(L"\n6 个章节，其中 3 个可疑，可以用 “预览章节” 查看。"))
        << box.message.utf8_string();
    EXPECT_NE(box.style & wxYES_NO, 0);
    EXPECT_EQ(IconOf(box.style), wxICON_NONE);
    EXPECT_EQ(box.yesLabel, wxString(L"预览章节"));
    EXPECT_EQ(box.noLabel, wxString(L"确定"));
    EXPECT_EQ(recorder.Dialogs()[1].caption, wxString(L"预览章节"));
    EXPECT_EQ(summary, wxString(L"6 个章节，其中 3 个可疑"));
    EXPECT_EQ(rows, 6u);
    const velloc::SplitSettings& listed = App().GetDocument()->GetListingSettings();
    EXPECT_EQ(velloc::app::ToWx(listed.sourcePath), Wx(novel));
    EXPECT_EQ(listed.headingLimit, 15);
}

// Without suspects the completion box is the plain one; with them, its OK lists nothing.
TEST_F(GuiSession, CompletionBoxOffersThePreviewOnlyForSuspects)
{
    const std::string plain = "\xB5\xDA\xD2\xBB\xD5\xC2\r\ntext\r\n"; // 第一章
    const struct
    {
        const char* name;
        std::string novel;
        bool offered;
    } cases[] = {{"plain.txt", plain, false}, {"contents.txt", NovelWithContentsPage(), true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile(c.name, c.novel)));
        RunThroughTheButton();
        Pump();
        ASSERT_EQ(recorder.Dialogs().size(), 1u) << "no preview";
        const RecordedDialog& box = recorder.Dialogs()[0];
        EXPECT_EQ((box.style & wxYES_NO) != 0, c.offered);
        EXPECT_EQ(box.message.Contains(L"可疑"), c.offered) << box.message.utf8_string();
        if (!c.offered)
        {
            EXPECT_EQ(box.okLabel, wxString(L"确定"));
        }
    }
}

} // namespace

namespace
{

using namespace velloc::test;

// A preview that found no heading asks, in its report's box, to read the novel again; Yes does.
class PreviewOfferTest : public GuiSession
{
protected:
    // Lists `novel` with every question answered Yes and the preview (if any) closed: the
    // question, then what the second reading showed.
    void PreviewAnsweringYes(const std::string& name, const std::string& novel)
    {
        SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile(name, novel)));
        recorder.AnswerQuestions(wxID_YES);
        recorder.AnswerOtherDialogs(wxID_CANCEL);
        SendCommand(ID_PREVIEW_CHAPTERS);
        ASSERT_TRUE(PumpUntil(
            [this] { return recorder.Dialogs().size() >= 2 && !View()->IsRunning(); }, 20000));
        Pump();
        ASSERT_EQ(recorder.Dialogs().size(), 2u);
    }

    // The question leads with the list's report and ends with `ask`, on a button `yes`.
    void ExpectQuestion(const wchar_t* ask, const wchar_t* yes)
    {
        const RecordedDialog& question = recorder.Dialogs()[0];
        EXPECT_TRUE(question.message.StartsWith(L"没有找到任何章节标题行"))
            << question.message.utf8_string();
        EXPECT_TRUE(question.message.EndsWith(ask)) << question.message.utf8_string();
        EXPECT_EQ(question.yesLabel, wxString(yes));
    }
};

// The preview of a novel read as GBK that looks like UTF-8 and holds no heading offered nothing;
// it now offers to read it again as UTF-8.
TEST_F(PreviewOfferTest, ReadAgainInTheEncodingTheNovelLooksLike)
{
    std::string novel;
    for (int i = 0; i < 200; ++i)
    {
        novel += "\xE5\xA4\xA9\xE5\x88\x9A\xE4\xBA\xAE\xE3\x80\x82\r\n"; // 天刚亮。 in UTF-8
    }
    ASSERT_NO_FATAL_FAILURE(PreviewAnsweringYes("u.txt", novel));
    ExpectQuestion(L"\n要按 UTF-8 编码重新读取吗？", L"按 UTF-8 重新读取");
    // Read again as UTF-8: still no heading, said plainly, with no second offer.
    EXPECT_TRUE(recorder.Dialogs()[1].message.StartsWith(L"没有找到任何章节标题行"));
    EXPECT_EQ(recorder.Dialogs()[1].style & wxYES_NO, 0);
    EXPECT_EQ(App().GetDocument()->GetOptions().sourceEncoding, velloc::SourceEncoding::Gbk);
}

// A 回 novel (GBK, no other encoding to offer): the offer is to turn on 自动识别章节标题, and Yes
// lists the 回 headings.
TEST_F(PreviewOfferTest, AutoHeadingsWhenAFormIsFound)
{
    const char* const numerals[] = {"\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4"}; // 一二三四
    std::string novel;
    for (const char* numeral : numerals)
    {
        novel += std::string("\xB5\xDA") + numeral +
                 "\xBB\xD8\xA1\xA1\xB3\xF6\xC9\xBD\r\n"; // 第…回　出山
        for (int line = 0; line < 20; ++line)            // chapters of a size a novel has
        {
            // 天刚亮，他便上路了。
            novel += "\xCC\xEC\xB8\xD5\xC1\xC1\xA3\xAC\xCB\xFB\xB1\xE3\xC9\xCF\xC2\xB7\xC1\xCB\xA1"
                     "\xA3\r\n";
        }
    }
    ASSERT_NO_FATAL_FAILURE(PreviewAnsweringYes("g.txt", novel));
    ExpectQuestion(L"\n有 4 行形如“第…回”。要自动识别章节标题，再读取一次吗？",
                   L"自动识别并重新读取");
    EXPECT_EQ(recorder.Dialogs()[1].caption, wxString(L"预览章节"));
    const velloc::ChapterListing& listing = App().GetDocument()->GetListing();
    ASSERT_FALSE(listing.rows.empty());
    EXPECT_EQ(listing.rows.back().title, u"第四回　出山");
    EXPECT_EQ(listing.rows.back().number, 4);
    EXPECT_TRUE(App().GetDocument()->GetListingOptions().autoHeadings);
    EXPECT_TRUE(App().GetDocument()->GetOptions().autoHeadings);
}

} // namespace
