// A split run on its own thread: its messages are shown on the UI thread while the run waits,
// its progress is read by the UI, and the UI may cancel it or abandon it when the window goes.
#pragma once

#include "engine/run/run_host.h"
#include "engine/run/split_run.h"
#include "engine/run/split_settings.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace velloc::app
{

class SplitJob
{
public:
    // Called on the UI thread. `show` presents one message of the run and returns when the user
    // has closed it; the run waits meanwhile. `finished` comes once, after the last message: with
    // the outcome, or with the exception that left the run (then the outcome is empty).
    using ShowFunction = std::function<void(velloc::MessageKind kind, const std::u16string& text,
                                            const std::u16string& caption)>;
    using FinishedFunction =
        std::function<void(const velloc::SplitOutcome& outcome, std::exception_ptr error)>;

    struct Progress
    {
        std::uint64_t done = 0;
        std::uint64_t total = 0; // 0 until the run has scanned its first block
    };

    // What the thread does with its host: a split, or a listing whose rows the work keeps
    // elsewhere and whose status it returns in the outcome.
    using WorkFunction = std::function<velloc::SplitOutcome(velloc::RunHost& host)>;

    // Starts the run at once. Both functions are called through wxTheApp's queue, so the
    // application must outlive the job.
    SplitJob(const velloc::SplitSettings& settings, const velloc::SplitOptions& options,
             ShowFunction show, FinishedFunction finished);
    // Starts `work` at once on the job's thread, with the same host, progress and cancel.
    SplitJob(WorkFunction work, ShowFunction show, FinishedFunction finished);
    // Abandons the run if it still goes on.
    ~SplitJob();

    // Asks the run to stop at its next block; it ends as SplitStatus::Cancelled and `finished`
    // still comes.
    void Cancel();
    bool CancelRequested() const;

    // For a window that goes away: cancels, answers every message of the run without showing
    // it, waits for the thread, and calls neither function any more. Safe to call twice.
    void Abandon();

    Progress GetProgress() const;

    // True until `finished` has been called or the job has been abandoned.
    bool IsRunning() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace velloc::app
