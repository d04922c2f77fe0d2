// The output folder's set-up before a split, and its removal when the split wrote nothing.
#include "engine/run/run_folder.h"

#include "engine/io/system_reason.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/leftover_chapters.h"
#include "engine/run/messages.h"

#include <algorithm>

namespace velloc
{
namespace
{

// What a run that was killed left under its temporary names: in the folder, and beside it
// where the book goes.
void RemoveTemporaries(const RunFolder& folder)
{
    if (folder.made)
    {
        (void)platform::RemoveLeftoverTemporaries(folder.path, {});
    }
    const std::u16string bookPath = folder.path + u".epub";
    const std::size_t nameStart = FileNameStart(bookPath);
    (void)platform::RemoveLeftoverTemporaries(nameStart == 0 ? std::u16string(u".")
                                                             : bookPath.substr(0, nameStart - 1),
                                              std::u16string_view(bookPath).substr(nameStart));
}

} // namespace

void RunFolder::RemoveIfUnused() const
{
    if (made && !wasThere)
    {
        platform::RemoveEmptyFolder(path); // only if nothing else went into it
    }
}

std::optional<RunFolder> PrepareRunFolder(const std::u16string& sourcePath,
                                          const SplitOptions& options,
                                          const platform::FileIdentity& novel,
                                          const EarlierAttempt* earlier, RunHost& host,
                                          SplitOutcome& outcome)
{
    namespace m = messages;
    RunFolder folder;
    folder.path = MakeOutputFolder(sourcePath);
    outcome.outputFolder = folder.path;
    folder.wasThere =
        earlier != nullptr ? earlier->folderWasThere : platform::IsFolder(folder.path);
    // With only the book no folder is made: the book goes beside where the folder would be.
    folder.made = !options.epubOnly;
    if (const std::error_code error =
            folder.made ? host.CreateFolder(folder.path) : std::error_code())
    {
        outcome.status = SplitStatus::FolderUnusable;
        host.ShowMessage(MessageKind::Failure,
                         m::FormatText(m::kFolderUnusable, folder.path, SystemReason(error)),
                         std::u16string(m::kRefusalCaption));
        return std::nullopt;
    }
    if (options.clean && folder.wasThere && folder.made)
    {
        // Before a second reading this finds only what the first one did not take back.
        const RemovedChapterFiles removed = RemoveChapterFiles(folder.path, &novel);
        outcome.leftovers = (earlier != nullptr ? earlier->cleanedLeftovers : 0) + removed.count;
        outcome.cleaned = !removed.refused;
        outcome.cleanRefused = removed.refused;
    }
    if (earlier == nullptr)
    {
        RemoveTemporaries(folder);
    }
    platform::ReportOversizedWrites();
    return folder;
}

std::int64_t OlderChapterFiles(const RunFolder& folder, bool volumeFolders, std::int64_t written)
{
    return std::max<std::int64_t>(0, CountChapterFiles(folder.path, volumeFolders) - written);
}

} // namespace velloc
