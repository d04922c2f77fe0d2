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
// The novel of the cancel over an earlier split, which is first split whole and read back three
// times. Under Wine every file costs far more (200,000 took over half an hour), so there it is
// smaller. A cancel still finishes the chapters already handed to the writer threads, some
// thousands, which under Wine takes its time too: the novel must be well beyond them for the
// cancel to land before the end, which the test asserts.
#ifdef __WXMSW__
constexpr int kEarlierSplitChapters = 10000;
#else
constexpr int kEarlierSplitChapters = kChapters;
#endif

// The words a chapter's body repeats, GBK: each run of the cancel over an earlier split reads
// the novel with other words, so that every chapter file shows which run wrote it.
constexpr const char* kDaybreak = "\xCC\xEC\xC1\xC1";  // 天亮
constexpr const char* kNightfall = "\xCC\xEC\xBA\xDA"; // 天黑
constexpr const char* kRain = "\xCF\xC2\xD3\xEA";      // 下雨

// Chapter `number` as the novel holds it and its chapter file must hold it: "第N章" and lines of
// `words`.
std::string ChapterBytes(int number, const char* words = kDaybreak)
{
    std::string line;
    for (int i = 0; i < 24; ++i)
    {
        line += words;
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
        m_folder = temp.path() / fs::u8path("长篇");
    }

    // Writes the novel of `chapters` chapters, their bodies of `words`.
    void WriteNovel(int chapters, const char* words = kDaybreak)
    {
        std::ofstream out(m_novel, std::ios::binary);
        std::string chunk;
        for (int number = 1; number <= chapters; ++number)
        {
            chunk += ChapterBytes(number, words);
            if (chunk.size() > (1u << 20) || number == chapters)
            {
                out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                chunk.clear();
            }
        }
        ASSERT_TRUE(out.good());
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

    // The chapter files must be 1..`chapters` with nothing after, each exactly its chapter as
    // one of the novels wrote it (`words` of each, in order): none cut short, none emptied,
    // none gone. Counts the files of each novel into `counts`.
    void CheckWholeChapters(int chapters, const std::vector<const char*>& words,
                            std::vector<int>& counts) const
    {
        counts.assign(words.size(), 0);
        const std::vector<std::string> names = ChapterFileNames(m_folder);
        ASSERT_EQ(static_cast<int>(names.size()), chapters);
        int expected = 1;
        for (const std::string& name : names)
        {
            EXPECT_EQ(std::atoi(name.c_str()), expected) << name;
            const std::string bytes = ReadFileBytes(m_folder / fs::u8path(name));
            std::size_t which = 0;
            while (which < words.size() && bytes != ChapterBytes(expected, words[which]))
            {
                ++which;
            }
            if (which == words.size())
            {
                ADD_FAILURE() << name << " is no whole chapter (" << bytes.size() << " bytes)";
            }
            else
            {
                ++counts[which];
            }
            ++expected;
        }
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

    ASSERT_NO_FATAL_FAILURE(WriteNovel(kChapters));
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
// the button and by 停止并关闭 alike; the files the cancelled run finished are its own, whole.
// Each run reads the novel with other words, which shows in every file which run wrote it, and
// that each cancel landed in the middle of its run (a cancel after the end proves nothing).
TEST_F(LongRunTest, CancelOverAnEarlierSplitKeepsEveryEarlierFile)
{
    constexpr int chapters = kEarlierSplitChapters;
    ASSERT_NO_FATAL_FAILURE(WriteNovel(chapters, kDaybreak));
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
    std::vector<int> counts;
    ASSERT_NO_FATAL_FAILURE(CheckWholeChapters(chapters, {kDaybreak}, counts));
    ASSERT_EQ(counts[0], chapters);

    // By the button.
    ASSERT_NO_FATAL_FAILURE(WriteNovel(chapters, kNightfall));
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForProgress());
    velloc::app::RunProgressBar* progress = View()->GetProgressBar();
    ASSERT_TRUE(PumpUntil([&] { return progress->GetGauge()->GetValue() > 0; }, 10000));
    ASSERT_TRUE(View()->IsRunning()) << "the run ended before it could be cancelled";
    wxCommandEvent click(wxEVT_BUTTON, ID_RUN_CANCEL_BUTTON);
    click.SetEventObject(progress->GetCancelButton());
    progress->GetCancelButton()->HandleWindowEvent(click);
    ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }, 60000));
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    const wxString message = recorder.Dialogs()[0].message;
    int reported = -1;
    EXPECT_EQ(std::swscanf(message.wc_str(), L"分割已取消。\n已写完的 %d 个章节文件", &reported), 1)
        << message.utf8_string();
    const auto& outcome = App().GetDocument()->GetLastOutcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->status, velloc::SplitStatus::Cancelled);
    ASSERT_NO_FATAL_FAILURE(CheckWholeChapters(chapters, {kDaybreak, kNightfall}, counts));
    EXPECT_GT(counts[1], 0) << "the cancel came before any earlier file was replaced";
    EXPECT_GT(counts[0], 0) << "the cancel came after the run's end";
    EXPECT_EQ(counts[1], outcome->chaptersWritten);
    EXPECT_EQ(counts[1], reported) << "the box says how many files the run finished";

    // By 停止并关闭 in the close question.
    ASSERT_NO_FATAL_FAILURE(WriteNovel(chapters, kRain));
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForProgress());
    recorder.AnswerQuestions(wxID_YES);
    Frame()->Close();
    ASSERT_TRUE(PumpUntil([] { return App().GetMainFrame() == nullptr; }, 60000));
    ASSERT_NO_FATAL_FAILURE(CheckWholeChapters(chapters, {kDaybreak, kNightfall, kRain}, counts));
    EXPECT_GT(counts[2], 0) << "the close came before any earlier file was replaced";
    EXPECT_LT(counts[2], chapters) << "the close came after the run's end";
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
    ASSERT_NO_FATAL_FAILURE(WriteNovel(kChapters));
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
