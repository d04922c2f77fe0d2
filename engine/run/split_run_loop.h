// A split run with another line loop in place of the byte scanner: the checks, the folder and
// the messages stay the run's own. For callers that check the scanner against a plain loop.
#pragma once

#include "engine/heading/heading_classifier.h"
#include "engine/io/novel_reader.h"
#include "engine/output/folder_split.h"
#include "engine/run/run_host.h"
#include "engine/run/split_run.h"
#include "engine/scan/line_loop.h"

#include <string>

namespace velloc
{

// Cuts the opened novel into chapter files in `outputFolder` (which exists), as
// SplitLinesByBytes does with `options`.
using LineLoop = LineLoopResult (*)(ChapterTextReader& reader, HeadingClassifier& classifier,
                                    const std::u16string& outputFolder, RunHost& host,
                                    const FolderSplitOptions& options);

SplitOutcome RunSplitWithLoop(const SplitSettings& settings, const SplitOptions& options,
                              RunHost& host, LineLoop loop);

} // namespace velloc
