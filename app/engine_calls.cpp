// The engine call the window makes on a run's thread.
#include "app/engine_calls.h"

namespace velloc::app
{
namespace
{

SplitRunner& Runner()
{
    static SplitRunner runner;
    return runner;
}

} // namespace

velloc::SplitOutcome CallRunSplit(const velloc::SplitSettings& settings,
                                  const velloc::SplitOptions& options, velloc::RunHost& host)
{
    if (const SplitRunner& runner = Runner())
    {
        return runner(settings, options, host);
    }
    return velloc::RunSplit(settings, options, host);
}

void SetSplitRunner(SplitRunner runner)
{
    Runner() = std::move(runner);
}

} // namespace velloc::app
