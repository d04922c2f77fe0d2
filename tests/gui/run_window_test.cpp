// The window while a run goes on: what it offers and says during a split and a preview, and the
// close question when the run ends while it is open.
#include "app/engine_calls.h"
#include "app/main_frame.h"
#include "app/resource.h"
#include "app/run_progress.h"
#include "app/velloc_view.h"
#include "tests/gui/gui_session.h"

#include <wx/button.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using namespace velloc::test;

// Runs that go on until the test lets them end.
class RunWindowTest : public GuiSession
{
protected:
    void SetUp() override
    {
        GuiSession::SetUp();
        velloc::app::SetSplitRunner(
            [this](const velloc::SplitSettings&, const velloc::SplitOptions&, velloc::RunHost& host)
            {
                Hold(host);
                host.ShowMessage(velloc::MessageKind::Completion, u"分割完成", {});
                velloc::SplitOutcome outcome;
                outcome.status = velloc::SplitStatus::Completed;
                return outcome;
            });
        velloc::app::SetChapterLister(
            [this](const velloc::SplitSettings&, const velloc::SplitOptions&, velloc::RunHost& host)
            {
                Hold(host);
                velloc::ChapterListing listing;
                listing.status = velloc::SplitStatus::Cancelled;
                return listing;
            });
        SetFieldText(IDC_SOURCE_PATH_EDIT, Wx(WriteFile("n.txt", "x")));
    }

    void TearDown() override
    {
        m_release = true;
        PumpUntil([this] { return View() == nullptr || !View()->IsRunning(); });
        velloc::app::SetSplitRunner({});
        velloc::app::SetChapterLister({});
        GuiSession::TearDown();
    }

    void Hold(velloc::RunHost& host)
    {
        while (!m_release && !host.CancelRequested())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::atomic<bool> m_release{false};
};

// 预览章节 did nothing during a run yet looked as if it could: it is disabled until the end.
TEST_F(RunWindowTest, PreviewIsDisabledWhileARunGoesOn)
{
    EXPECT_TRUE(Frame()->IsPreviewCommandEnabled());
    ClickButton(IDC_READY_BUTTON);
    ASSERT_TRUE(View()->IsRunning());
    EXPECT_FALSE(Frame()->IsPreviewCommandEnabled());
    m_release = true;
    ASSERT_TRUE(PumpUntil([this] { return !View()->IsRunning(); }));
    EXPECT_TRUE(Frame()->IsPreviewCommandEnabled());
}

// A preview reads and writes nothing: its status bar, its cancel button and the close question
// say so, not "正在分割".
TEST_F(RunWindowTest, PreviewSpeaksOfReading)
{
    SendCommand(ID_PREVIEW_CHAPTERS);
    ASSERT_TRUE(View()->IsRunning());
    velloc::app::RunProgressBar* progress = View()->GetProgressBar();
    ASSERT_TRUE(PumpUntil([progress] { return progress->IsShown(); }, 5000));
    EXPECT_TRUE(progress->GetText().StartsWith(L"正在读取")) << progress->GetText().utf8_string();
    EXPECT_EQ(progress->GetCancelButton()->GetLabel(), wxString(L"取消读取"));
    recorder.AnswerQuestions(wxID_NO);
    Frame()->Close();
    Pump();
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(recorder.Dialogs()[0].message,
              wxString(L"正在读取小说来预览章节。\n要停止读取并关闭窗口吗？不会写出任何文件。"));
    EXPECT_EQ(recorder.Dialogs()[0].noLabel, wxString(L"继续读取"));
    EXPECT_TRUE(View()->IsRunning()) << "No keeps it reading";
}

// The run ended while the close question was open: the completion box no longer opens over
// it, and its 停止并关闭 still closes the window.
TEST_F(RunWindowTest, CloseQuestionLeftOpenUntilTheRunEndsStillCloses)
{
    ClickButton(IDC_READY_BUTTON);
    ASSERT_TRUE(View()->IsRunning());
    recorder.OnMessageBox(
        [this](const RecordedDialog& box)
        {
            if (box.yesLabel == L"停止并关闭")
            {
                m_release = true;
                PumpUntil([this] { return !View()->IsRunning(); });
                Pump();
            }
        });
    recorder.AnswerQuestions(wxID_YES);
    Frame()->Close();
    EXPECT_TRUE(PumpUntil([] { return App().GetMainFrame() == nullptr; }))
        << "the window stayed open";
    ASSERT_EQ(recorder.Dialogs().size(), 1u) << "no completion box over the question";
}

// Answered No after the run ended: the completion comes now.
TEST_F(RunWindowTest, CloseQuestionAnsweredNoAfterTheEndShowsTheCompletion)
{
    ClickButton(IDC_READY_BUTTON);
    ASSERT_TRUE(View()->IsRunning());
    recorder.OnMessageBox(
        [this](const RecordedDialog& box)
        {
            if (box.noLabel == L"继续分割")
            {
                m_release = true;
                PumpUntil([this] { return !View()->IsRunning(); });
                Pump();
            }
        });
    recorder.AnswerQuestions(wxID_NO);
    Frame()->Close();
    Pump();
    ASSERT_NE(App().GetMainFrame(), nullptr);
    ASSERT_EQ(recorder.Dialogs().size(), 2u);
    EXPECT_EQ(recorder.Dialogs()[1].message, wxString(L"分割完成"));
}

} // namespace
