// The output folder of a split, beside the novel: made (not with only the book), cleaned of an
// earlier split's chapter files when asked, rid of what a killed run left under temporary names,
// and removed again when the run put nothing in it.
#pragma once

#include "engine/io/platform_file.h"
#include "engine/run/run_host.h"
#include "engine/run/split_run.h"
#include "engine/run/split_settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velloc
{

// What the first reading of a novel that is read again leaves to the second: what the folder
// was before the run, and what --clean removed from it then.
struct EarlierAttempt
{
    bool folderWasThere = false;
    std::int64_t cleanedLeftovers = 0;
};

struct RunFolder
{
    std::u16string path;   // the folder's; the book is this with ".epub"
    bool wasThere = false; // before the run's first reading
    bool made = false;     // the run made it or uses it (false with only the book)

    // Removes the folder when this run made it and nothing went into it.
    void RemoveIfUnused() const;
};

// Makes the folder of the novel at `sourcePath` (a failure is said to `host`, and then none),
// cleans it with --clean and, on the first reading (`earlier` null), removes the temporary
// files a killed run left in it and beside it. Sets the outcome's folder, its status when the
// folder cannot be made, and what the cleaning found.
std::optional<RunFolder> PrepareRunFolder(const std::u16string& sourcePath,
                                          const SplitOptions& options,
                                          const platform::FileIdentity& novel,
                                          const EarlierAttempt* earlier, RunHost& host,
                                          SplitOutcome& outcome);

// The chapter files of an earlier split left in a folder that was there and not cleaned: every
// file this run wrote has a chapter file's name, any other such file is older.
std::int64_t OlderChapterFiles(const RunFolder& folder, bool volumeFolders, std::int64_t written);

} // namespace velloc
