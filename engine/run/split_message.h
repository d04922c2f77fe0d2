// The message a split ends with: on completion, on finding no heading, and on a cancel.
#pragma once

#include "engine/run/encoding_choice.h"
#include "engine/run/no_heading.h"
#include "engine/run/run_folder.h"
#include "engine/run/split_run.h"
#include "engine/run/split_settings.h"
#include "engine/scan/chapter_sink.h"

#include <string>

namespace velloc
{

// The completion message of a run that read the novel to its end, before the closing notes:
// what went wrong first when no heading was found (`findings`), otherwise where the chapters
// are and what else happened; `listCommand` is how the host lists the chapters, named when some
// look wrong.
std::u16string CompletionText(const SplitOutcome& outcome, const ChapterTally& chapters,
                              const NoHeadingFindings& findings, const EncodingChoice& choice,
                              bool bookOnly, const std::u16string& listCommand);

// The message of a cancelled run: no folder is named that is not there, and no chapter files
// where none are written. `bookCancelled`: the cancel came once every chapter was split, while
// the book was being finished.
std::u16string CancelledText(const SplitOutcome& outcome, const ChapterTally& chapters,
                             const RunFolder& folder, const SplitOptions& options,
                             bool bookCancelled);

} // namespace velloc
