// A split run on its own thread.
#include "app/split_job.h"

#include "app/string_bridge.h"
#include "app/ui_texts.h"

#include <wx/app.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace velloc::app
{

// What the run's thread and the UI thread share. The functions are only touched on the UI
// thread; `abandoned` under the mutex, so that a waiting run wakes when the UI abandons it.
struct SplitJob::Shared
{
    // Both are cleared by Abandon, and `show` also before `finished` is called; a queued call
    // checks them before use.
    ShowFunction show;
    FinishedFunction finished;
    std::atomic<bool> cancel{false};
    // Cleared by whichever comes first, the end posted by the thread or Abandon, so `finished`
    // runs at most once.
    std::atomic<bool> running{true};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};

    std::mutex mutex;
    std::condition_variable answered;
    bool abandoned = false;
    // Each message takes the next ticket; the run waits until `shown` reaches it. The third
    // message waits for `shown` to reach 3.
    std::uint64_t asked = 0; // messages handed to the UI
    std::uint64_t shown = 0; // messages the UI has finished with
};

namespace
{

// The run's host on its thread. Folders are made right here: that needs no window.
class ThreadRunHost final : public velloc::RunHost
{
public:
    explicit ThreadRunHost(std::shared_ptr<SplitJob::Shared> shared) : m_shared(std::move(shared))
    {
    }

    void ShowMessage(velloc::MessageKind kind, const std::u16string& text,
                     const std::u16string& caption) override
    {
        // The lock is held from the `abandoned` check until the wait releases it, so Abandon
        // cannot slip in between.
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        if (m_shared->abandoned)
        {
            // An abandoned job answers at once, without posting, so the run goes on to its end and
            // the thread can be joined.
            return;
        }
        const std::uint64_t ticket = ++m_shared->asked;
        wxTheApp->CallAfter(
            [shared = m_shared, kind, text, caption]
            {
                // With no `show` left, the message still counts as finished, so the waiting run is
                // released.
                if (shared->show)
                {
                    shared->show(kind, text, caption);
                }
                {
                    // Counted under the mutex so the waiting run cannot check the predicate
                    // between this increment and the notify and then miss it.
                    const std::lock_guard<std::mutex> done(shared->mutex);
                    ++shared->shown;
                }
                shared->answered.notify_all();
            });
        m_shared->answered.wait(lock, [this, ticket]
                                { return m_shared->abandoned || m_shared->shown >= ticket; });
    }

    void ReportProgress(std::uint64_t done, std::uint64_t total) override
    {
        m_shared->total.store(total);
        m_shared->done.store(done);
    }

    bool CancelRequested() override { return m_shared->cancel.load(); }

    std::u16string ChapterListCommand() const override
    {
        return ToU16(texts::kPreviewCommandInMessage);
    }

private:
    std::shared_ptr<SplitJob::Shared> m_shared;
};

} // namespace

SplitJob::SplitJob(const velloc::SplitSettings& settings, const velloc::SplitOptions& options,
                   ShowFunction show, FinishedFunction finished)
    : SplitJob([settings, options](velloc::RunHost& host)
               { return velloc::RunSplit(settings, options, host); },
               std::move(show), std::move(finished))
{
}

SplitJob::SplitJob(WorkFunction work, ShowFunction show, FinishedFunction finished)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->show = std::move(show);
    m_shared->finished = std::move(finished);
    // The thread and every queued call hold the shared state, so it lives on after the job object
    // is gone.
    m_thread = std::thread(
        [shared = m_shared, work = std::move(work)]
        {
            velloc::SplitOutcome outcome;
            std::exception_ptr error;
            // Any exception, from making the host too, is passed on with an empty outcome.
            try
            {
                ThreadRunHost host(shared);
                outcome = work(host);
            }
            catch (...)
            {
                error = std::current_exception();
            }
            // Each ShowMessage has waited for its message to be finished, so this end is posted
            // only after the run's last message.
            wxTheApp->CallAfter(
                [shared, outcome, error]
                {
                    // Only the first of this call and Abandon gets true from `running`; a later
                    // one returns here.
                    if (!shared->running.exchange(false))
                    {
                        return; // abandoned
                    }
                    // Moving `finished` out leaves it empty, so it cannot run twice; `show` is
                    // dropped first, since no message follows the end.
                    if (FinishedFunction report = std::move(shared->finished))
                    {
                        shared->show = nullptr;
                        report(outcome, error);
                    }
                });
        });
}

SplitJob::~SplitJob()
{
    Abandon();
}

void SplitJob::Cancel()
{
    m_shared->cancel.store(true);
}

bool SplitJob::CancelRequested() const
{
    return m_shared->cancel.load();
}

void SplitJob::Abandon()
{
    // Cancel first so the run stops at its next block; then `abandoned`, set under the mutex and
    // notified, releases a ShowMessage that is waiting.
    m_shared->cancel.store(true);
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->abandoned = true;
    }
    m_shared->answered.notify_all();
    if (m_thread.joinable())
    {
        // Blocks the UI thread until the work returns; queued message calls cannot run meanwhile,
        // which is why abandoned messages are answered without them.
        m_thread.join();
    }
    // Makes an end call still in the queue return at once.
    m_shared->running.store(false);
    m_shared->show = nullptr;
    m_shared->finished = nullptr;
}

SplitJob::Progress SplitJob::GetProgress() const
{
    return {m_shared->done.load(), m_shared->total.load()};
}

bool SplitJob::IsRunning() const
{
    return m_shared->running.load();
}

} // namespace velloc::app
