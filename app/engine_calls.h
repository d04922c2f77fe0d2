// The two engine calls the window makes on a run's thread, replaceable in tests: a test that is
// about the window (which options reach the run, what a status makes the window ask) gives the
// outcome it needs without a novel that produces it.
#pragma once

#include "engine/run/chapter_listing.h"
#include "engine/run/run_host.h"
#include "engine/run/split_run.h"
#include "engine/run/split_settings.h"

#include <functional>

namespace velloc::app
{

using SplitRunner = std::function<velloc::SplitOutcome(
    const velloc::SplitSettings&, const velloc::SplitOptions&, velloc::RunHost&)>;
using ChapterLister = std::function<velloc::ChapterListing(
    const velloc::SplitSettings&, const velloc::SplitOptions&, velloc::RunHost&)>;

// velloc::RunSplit and velloc::ListChapters unless replaced. Called on the run's thread.
velloc::SplitOutcome CallRunSplit(const velloc::SplitSettings& settings,
                                  const velloc::SplitOptions& options, velloc::RunHost& host);
velloc::ChapterListing CallListChapters(const velloc::SplitSettings& settings,
                                        const velloc::SplitOptions& options, velloc::RunHost& host);

// Replace a call; an empty function restores the engine's. Set on the UI thread while no run
// goes on.
void SetSplitRunner(SplitRunner runner);
void SetChapterLister(ChapterLister lister);

} // namespace velloc::app
