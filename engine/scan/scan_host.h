// What a scan of the novel tells its surroundings and asks them: how far it has read, and
// whether to stop. A run's host (run/run_host.h) is one.
#pragma once

#include <cstdint>

namespace velloc
{

class ScanHost
{
public:
    virtual ~ScanHost() = default;

    // Called on the run's thread once a block of the novel has been scanned, and once at the
    // end: `done` bytes of `total` (the novel's size when it was opened; `done` may pass it when
    // the novel grows during the run). Does nothing by default.
    virtual void ReportProgress(std::uint64_t done, std::uint64_t total);

    // Asked on the run's thread once a block; true stops the run there. The chapters finished
    // so far are kept, the chapter in progress and every later one are not written, and the
    // run ends as SplitStatus::Cancelled. Never cancels by default. May be called from a thread
    // other than the one that asks the host to cancel: make it thread-safe.
    virtual bool CancelRequested();
};

} // namespace velloc
