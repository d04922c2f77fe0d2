// The two engine calls the window makes on a run's thread.
#include "app/engine_calls.h"

namespace velloc::app
{
namespace
{

SplitRunner& Runner()
{
    // Made on first use and kept until exit, so a replacement stays in force until an empty
    // function is set.
    static SplitRunner runner;
    return runner;
}

ChapterLister& Lister()
{
    static ChapterLister lister;
    return lister;
}

} // namespace

velloc::SplitOutcome CallRunSplit(const velloc::SplitSettings& settings,
                                  const velloc::SplitOptions& options, velloc::RunHost& host)
{
    // An empty std::function tests false, so the engine runs unless a test set a replacement. The
    // reference reads the shared runner in place, which is why it must not be replaced during a
    // run.
    if (const SplitRunner& runner = Runner())
    {
        return runner(settings, options, host);
    }
    return velloc::RunSplit(settings, options, host);
}

velloc::ChapterListing CallListChapters(const velloc::SplitSettings& settings,
                                        const velloc::SplitOptions& options, velloc::RunHost& host)
{
    if (const ChapterLister& lister = Lister())
    {
        return lister(settings, options, host);
    }
    // ListKeeps::Judgements is passed only on the engine's path; a replacement lister decides for
    // itself what it returns.
    return velloc::ListChapters(settings, options, host, velloc::ListKeeps::Judgements);
}

void SetSplitRunner(SplitRunner runner)
{
    Runner() = std::move(runner);
}

void SetChapterLister(ChapterLister lister)
{
    Lister() = std::move(lister);
}

} // namespace velloc::app
