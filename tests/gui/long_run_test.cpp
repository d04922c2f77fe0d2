// A run long enough to be watched: the window answers while it goes on, shows its progress after
// a moment, and a cancel (by the button, or by closing the window) keeps exactly the chapters
// finished before it.
#include "app/resource.h"
#include "app/run_progress.h"
#include "app/velloc_doc.h"
#include "app/velloc_view.h"
#include "engine/run/run_host.h"
#include "engine/run/split_run.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include <cstdio>
#include <fstream>

namespace
{

using namespace velloc::test;
namespace fs = std::filesystem;

// 200,000 chapters of about 1 KiB: 190 MiB, and a file made per chapter, which is what takes the
// time (a run of the same bytes in large chapters is over too soon to be watched).
constexpr int kChapters = 200000;
constexpr int kBodyLines = 10;

// Chapter `number` as the novel holds it and its chapter file must hold it: "第N章" and lines of
// 天亮, GBK.
std::string ChapterBytes(int number)
{
    std::string line;
    for (int i = 0; i < 24; ++i)
    {
        line += "\xCC\xEC\xC1\xC1"; // 天亮
    }
    line += "\r\n";
    std::string chapter = "\xB5\xDA" + std::to_string(number) + "\xD5\xC2\r\n"; // 第N章
    chapter.reserve(chapter.size() + line.size() * kBodyLines);
    for (int i = 0; i < kBodyLines; ++i)
    {
        chapter += line;
    }
    return chapter;
}

class LongRunTest : public GuiSession
{
protected:
    void SetUp() override
    {
        GuiSession::SetUp();
        m_novel = temp.path() / fs::u8path("长篇.txt");
        std::ofstream out(m_novel, std::ios::binary);
        std::string chunk;
        for (int number = 1; number <= kChapters; ++number)
        {
            chunk += ChapterBytes(number);
            if (chunk.size() > (1u << 20) || number == kChapters)
            {
                out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                chunk.clear();
            }
        }
        ASSERT_TRUE(out.good());
        m_folder = temp.path() / fs::u8path("长篇");
    }

    // Starts the run through the button and waits for its progress display.
    void StartAndWaitForProgress()
    {
        SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(m_novel));
        ClickButton(IDC_READY_BUTTON);
        ASSERT_TRUE(View()->IsRunning()) << "the click returns while the run goes on";
        ASSERT_TRUE(PumpUntil([this] { return View()->GetProgressBar()->IsShown(); }, 10000))
            << "no progress display";
        ASSERT_TRUE(View()->IsRunning()) << "the run ended too soon to be watched";
    }

    // The chapter files must be 1..count with nothing after, each exactly its chapter: none cut
    // short, none empty. Returns count.
    int CheckFinishedChapters() const
    {
        const std::vector<std::string> names = ChapterFileNames(m_folder);
        int expected = 1;
        for (const std::string& name : names)
        {
            EXPECT_EQ(std::atoi(name.c_str()), expected) << name;
            EXPECT_EQ(ReadFileBytes(m_folder / fs::u8path(name)), ChapterBytes(expected)) << name;
            ++expected;
        }
        return static_cast<int>(names.size());
    }

    fs::path m_novel;
    fs::path m_folder;
};

// A 2 GB novel froze the window for the whole run: no progress, no cancel, clicks and keys lost.
TEST_F(LongRunTest, WindowAnswersDuringTheRunAndCancelKeepsTheFinishedChapters)
{
    wxTimer ticker;
    int ticks = 0;
    ticker.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) { ++ticks; });
    ticker.Start(20);

    StartAndWaitForProgress();
    EXPECT_FALSE(Control(IDC_READY_BUTTON)->IsEnabled()) << "准备好了 is disabled during a run";
    // Events are answered while the run goes on: timers, queued calls, a field's edit.
    EXPECT_GT(ticks, 10);
    bool called = false;
    App().CallAfter([&called] { called = true; });
    EXPECT_TRUE(PumpUntil([&called] { return called; }, 500));
    SetFieldText(IDC_KEYWORD_EDIT, L"回  节");
    Pump();
    EXPECT_EQ(FieldText(IDC_KEYWORD_EDIT), wxString(L"回  节"));

    velloc::app::RunProgressBar* progress = View()->GetProgressBar();
    EXPECT_TRUE(progress->GetGauge()->IsShown());
    ASSERT_TRUE(progress->GetCancelButton()->IsShown());
    EXPECT_TRUE(progress->GetCancelButton()->IsEnabled());
    const wxString first = progress->GetText();
    EXPECT_TRUE(first.StartsWith(L"正在分割")) << first.utf8_string();
    EXPECT_TRUE(PumpUntil([&] { return progress->GetText() != first || !View()->IsRunning(); }))
        << "the progress moves";
    EXPECT_GT(progress->GetGauge()->GetValue(), 0);
    const wxString total = velloc::app::FormatByteCount(fs::file_size(m_novel));
    EXPECT_TRUE(progress->GetText().EndsWith(L"共 " + total + L"）"))
        << progress->GetText().utf8_string();
    ASSERT_TRUE(View()->IsRunning()) << "the run ended before it could be cancelled";
    EXPECT_TRUE(recorder.Dialogs().empty());

    bool progressWithTheBox = true;
    recorder.OnMessageBox([&](const RecordedDialog&)
                          { progressWithTheBox = View()->GetProgressBar()->IsShown(); });
    wxCommandEvent click(wxEVT_BUTTON, ID_RUN_CANCEL_BUTTON);
    click.SetEventObject(progress->GetCancelButton());
    progress->GetCancelButton()->HandleWindowEvent(click);
    ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }, 60000));

    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_FALSE(progressWithTheBox) << "the report replaces the progress display";
    const wxString message = recorder.Dialogs()[0].message;
    int reported = -1;
    EXPECT_EQ(std::swscanf(message.wc_str(), L"分割已取消。\n已写完的 %d 个章节文件", &reported), 1)
        << message.utf8_string();
    const int kept = CheckFinishedChapters();
    EXPECT_EQ(kept, reported);
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, kChapters) << "the run stopped before its end";
    EXPECT_TRUE(Control(IDC_READY_BUTTON)->IsEnabled());
    EXPECT_FALSE(progress->IsShown());
    const auto& outcome = App().GetDocument()->GetLastOutcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->status, velloc::SplitStatus::Cancelled);
    EXPECT_EQ(outcome->chaptersWritten, kept);
}

// A cancel over a folder that holds a complete earlier split cost the earlier file of the
// chapter in progress (emptied, then removed). Every earlier file must still be there whole, by
// the button and by 停止并关闭 alike.
TEST_F(LongRunTest, CancelOverAnEarlierSplitKeepsEveryEarlierFile)
{
#ifdef __WXMSW__
    // The earlier split of 200,000 files and reading them back three times take over half an hour
    // under Wine, where every file costs far more than here.
    GTEST_SKIP() << "200,000 chapter files are too slow to make and read back under Wine";
#endif
    struct QuietHost final : velloc::RunHost
    {
        void ShowMessage(velloc::MessageKind, const std::u16string&, const std::u16string&) override
        {
        }
    } host;
    velloc::SplitSettings settings;
    settings.sourcePath = m_novel.u16string();
    settings.keywordText = velloc::kDefaultKeywordText;
    settings.headingLimit = velloc::kDefaultHeadingLimit;
    ASSERT_EQ(velloc::RunSplit(settings, host).status, velloc::SplitStatus::Completed);
    ASSERT_EQ(CheckFinishedChapters(), kChapters);

    StartAndWaitForProgress();
    velloc::app::RunProgressBar* progress = View()->GetProgressBar();
    ASSERT_TRUE(PumpUntil([&] { return progress->GetGauge()->GetValue() > 0; }, 10000));
    ASSERT_TRUE(View()->IsRunning()) << "the run ended before it could be cancelled";
    wxCommandEvent click(wxEVT_BUTTON, ID_RUN_CANCEL_BUTTON);
    click.SetEventObject(progress->GetCancelButton());
    progress->GetCancelButton()->HandleWindowEvent(click);
    ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }, 60000));
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_TRUE(recorder.Dialogs()[0].message.StartsWith(L"分割已取消。"));
    EXPECT_EQ(CheckFinishedChapters(), kChapters);

    StartAndWaitForProgress();
    recorder.AnswerQuestions(wxID_YES);
    Frame()->Close();
    ASSERT_TRUE(PumpUntil([] { return App().GetMainFrame() == nullptr; }, 60000));
    EXPECT_EQ(CheckFinishedChapters(), kChapters);
    for (const auto& entry : fs::directory_iterator(m_folder))
    {
        EXPECT_EQ(entry.path().filename().string().rfind(".velloc-", 0), std::string::npos)
            << "a temporary file left: " << entry.path();
    }
}

// Closing during a run used to lose the close request, and ending the frozen window by force
// left chapter files cut to 0 bytes.
TEST_F(LongRunTest, ClosingDuringARunAsksThenStopsCleanly)
{
    StartAndWaitForProgress();

    Frame()->Close();
    Pump();
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    const RecordedDialog& question = recorder.Dialogs()[0];
    EXPECT_NE(question.style & wxYES_NO, 0);
    EXPECT_EQ(question.yesLabel, wxString(L"停止并关闭"));
    EXPECT_EQ(question.noLabel, wxString(L"继续分割"));
    EXPECT_TRUE(question.message.StartsWith(L"正在分割小说。"));
    // "继续分割": the window stays and the run goes on.
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(View()->IsRunning());

    recorder.AnswerQuestions(wxID_YES);
    Frame()->Close();
    ASSERT_TRUE(PumpUntil([] { return App().GetMainFrame() == nullptr; }, 60000))
        << "the window closes once the run has stopped";
    EXPECT_EQ(recorder.Dialogs().size(), 2u) << "no report of the cancelled run after the close";
    const int kept = CheckFinishedChapters();
    EXPECT_LT(kept, kChapters);
}

} // namespace
