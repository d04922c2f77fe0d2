// The output folder held open.
#include "engine/output/chapter_folder.h"

#include "engine/io/folder_handle.h"
#include "engine/io/novel_reader.h"
#include "engine/output/chapter_naming.h"
#include "engine/output/leftover_chapters.h"

namespace velloc
{

ChapterFolder::ChapterFolder(std::u16string path, const platform::FileIdentity* novel,
                             FolderJournal* journal, std::int64_t* cleanedInSubfolders)
    : m_path(std::move(path)), m_fullPath(platform::FullPath(m_path)), m_journal(journal),
      m_cleanedInSubfolders(cleanedInSubfolders)
{
    // The novel's identity is copied, so the caller's object need not outlive the folder. Without
    // one, m_novel stays empty and null is passed to every replaceability check.
    if (novel != nullptr)
    {
        m_novel = *novel;
    }
    // A folder that cannot be opened is no error yet: each file then reports its own.
    (void)platform::OpenFolder(m_path, m_handle);
}

ChapterFolder::~ChapterFolder()
{
    // Sub-folder handles are closed before the folder they were made in.
    for (Subfolder& subfolder : m_subfolders)
    {
        platform::CloseFolder(subfolder.handle);
    }
    platform::CloseFolder(m_handle);
}

std::error_code ChapterFolder::AddSubfolder(std::u16string_view name) const
{
    Subfolder subfolder;
    subfolder.name.assign(name);
    // The sub-folder is made relative to the held folder when that is open, or by its whole path
    // otherwise. A failure is kept in the entry, so that every later name in it gets the same
    // error.
    subfolder.error = platform::MakeFolderIn(
        m_handle, platform::IsOpen(m_handle) ? name : PathOf(name), subfolder.handle);
    // The error is copied out now because the entry is moved into the deque at the end.
    const std::error_code error = subfolder.error;
    if (!error)
    {
        // Unknown, it matches no folder: a closed handle is then not opened again.
        (void)platform::IdentifyFolder(subfolder.handle, subfolder.identity);
        // Cleaning and the journal entry happen only for a folder that was actually made.
        if (m_cleanedInSubfolders != nullptr)
        {
            *m_cleanedInSubfolders +=
                RemoveChapterFilesIn(subfolder.handle, m_novel ? &*m_novel : nullptr);
        }
        if (m_journal != nullptr)
        {
            m_journal->AddFolder(name);
        }
    }
    // The lock covers only the list. Making the folder runs unlocked, since AddSubfolder is called
    // on one thread.
    const std::lock_guard<std::mutex> lock(m_subfoldersMutex);
    if (!m_subfolders.empty())
    {
        // Only the newest is ever unsealed.
        Subfolder& previous = m_subfolders.back();
        previous.sealed = true;
        // If a file is still being made in the sealed folder, its handle stays open and the last
        // user's ReleaseLocked closes it.
        if (previous.users == 0)
        {
            platform::CloseFolder(previous.handle);
        }
    }
    // A deque keeps earlier elements where they are on push_back, so Subfolder pointers from
    // SubfolderOf stay valid.
    m_subfolders.push_back(std::move(subfolder));
    return error;
}

ChapterFolder::Subfolder* ChapterFolder::SubfolderOf(std::u16string_view& name,
                                                     bool& inSubfolder) const
{
    // For "vol" + separator + "ch.txt" the separator is at 3: folderName becomes "vol" and the
    // caller's view becomes "ch.txt". A name with no separator belongs to the folder itself.
    const std::size_t separator = name.find(kPathSeparator);
    inSubfolder = separator != std::u16string_view::npos;
    if (!inSubfolder)
    {
        return nullptr;
    }
    const std::u16string_view folderName = name.substr(0, separator);
    name.remove_prefix(separator + 1);
    const std::lock_guard<std::mutex> lock(m_subfoldersMutex);
    // If one name was added twice, the latest entry wins, and the volume just added is found on
    // the first step.
    for (auto it = m_subfolders.rbegin(); it != m_subfolders.rend(); ++it) // the newest first
    {
        if (it->name == folderName)
        {
            return &*it;
        }
    }
    return nullptr;
}

template <typename Use>
std::error_code ChapterFolder::InSubfolder(Subfolder& subfolder, const Use& use) const
{
    {
        const std::lock_guard<std::mutex> lock(m_subfoldersMutex);
        // A folder that could not be made fails every name in it with the error it got then.
        if (subfolder.error)
        {
            return subfolder.error;
        }
        // A sealed and closed handle is opened again without following a link. It is kept only if
        // the folder still has the identity recorded when it was made; a folder replaced since
        // then is answered no_such_file_or_directory.
        if (!platform::IsOpen(subfolder.handle))
        {
            platform::FolderHandle again = platform::kNoFolder;
            std::error_code error = platform::OpenFolderNoLinkIn(
                m_handle, platform::IsOpen(m_handle) ? subfolder.name : PathOf(subfolder.name),
                again);
            platform::FileIdentity identity;
            if (!error)
            {
                error = platform::IdentifyFolder(again, identity);
            }
            if (!error && !(identity == subfolder.identity))
            {
                error = std::make_error_code(std::errc::no_such_file_or_directory); // replaced
            }
            if (error)
            {
                platform::CloseFolder(again);
                return error;
            }
            subfolder.handle = again;
        }
        // The count is raised under the lock, so a concurrent AddSubfolder sealing this entry
        // cannot close the handle while `use` runs.
        ++subfolder.users;
    }
    // Not changed while it has a user: read without the lock.
    const std::error_code error = use(subfolder.handle);
    const std::lock_guard<std::mutex> lock(m_subfoldersMutex);
    ReleaseLocked(subfolder);
    return error;
}

void ChapterFolder::ReleaseLocked(Subfolder& subfolder) const
{
    // Called with m_subfoldersMutex held, once for each increment made in InSubfolder.
    --subfolder.users;
    if (subfolder.sealed && subfolder.users == 0)
    {
        platform::CloseFolder(subfolder.handle);
    }
}

std::u16string ChapterFolder::PathOf(std::u16string_view name) const
{
    // Joins with exactly one separator: path "out" and name "a.txt" give "out", kPathSeparator,
    // "a.txt".
    std::u16string path = m_path;
    path += kPathSeparator;
    path += name;
    return path;
}

std::error_code ChapterFolder::Create(std::u16string_view name, platform::NativeName& scratch,
                                      platform::FileHandle& file, std::u16string& temporary) const
{
    // Cleared first, so an empty `temporary` on success tells the caller that the final name
    // itself was created.
    temporary.clear();
    const std::error_code error = MakeFile(name, scratch, file, temporary);
    // Only files made under their final name are journaled here; a temporary's replacement is
    // recorded by Publish.
    if (!error && temporary.empty() && m_journal != nullptr)
    {
        m_journal->AddFile(name);
    }
    return error;
}

std::error_code ChapterFolder::MakeFile(std::u16string_view name, platform::NativeName& scratch,
                                        platform::FileHandle& file, std::u16string& temporary) const
{
    // Both the run's path and the full path must stay below the limit with separator and name. For
    // example, a full path 5 units under kMaxPathUnits plus a 4-unit name reaches the limit
    // exactly and is refused.
    if (m_path.size() + 1 + name.size() >= kMaxPathUnits ||
        m_fullPath.size() + 1 + name.size() >= kMaxPathUnits)
    {
        return std::make_error_code(std::errc::filename_too_long);
    }
    // A name nothing stands under gets its file at once; a taken one is checked (the old file
    // stays whole until the new one is complete) and answered file_exists. Once a name was
    // taken (a split again over an earlier one), the next is looked at first: a look costs
    // less than a create that fails, which locks the folder.
    const auto makeIn = [&](const platform::FolderHandle& folder, std::u16string_view inner)
    {
        // The flag only chooses the order of the next call, so relaxed ordering is enough. A race
        // between threads costs at most one extra look or one failed create.
        if (m_namesTaken.load(std::memory_order_relaxed))
        {
            bool exists = false;
            if (!platform::CheckReplaceableIn(folder, inner, m_novel ? &*m_novel : nullptr,
                                              &exists) &&
                exists)
            {
                return std::make_error_code(std::errc::file_exists);
            }
        }
        const std::error_code error = platform::CreateNewFileIn(folder, inner, scratch, file);
        m_namesTaken.store(error == std::errc::file_exists, std::memory_order_relaxed);
        if (error != std::errc::file_exists)
        {
            return error;
        }
        // A taken name is checked again. The novel, or a folder under the name, gets its own
        // error; anything else leaves file_exists, which leads to a temporary.
        if (const std::error_code refused =
                platform::CheckReplaceableIn(folder, inner, m_novel ? &*m_novel : nullptr))
        {
            return refused;
        }
        return error;
    };
    std::u16string_view inner = name;
    bool inSubfolder = false;
    std::error_code error;
    if (Subfolder* subfolder = SubfolderOf(inner, inSubfolder))
    {
        error = InSubfolder(*subfolder, [&](const platform::FolderHandle& handle)
                            { return makeIn(handle, inner); });
    }
    else if (inSubfolder)
    {
        // A sub-folder name that AddSubfolder never saw cannot be made.
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    else if (platform::IsOpen(m_handle))
    {
        error = makeIn(m_handle, name);
    }
    else
    {
        // Without an open folder, the whole path is used.
        error = makeIn(platform::kNoFolder, PathOf(name));
    }
    // Every result but file_exists ends here, success included.
    if (error != std::errc::file_exists)
    {
        return error;
    }
    // The temporary is always made in the main folder, even for a name in a sub-folder; Publish
    // then moves it across into the sub-folder.
    if (platform::IsOpen(m_handle))
    {
        return platform::CreateTemporaryIn(m_handle, {}, temporary, file);
    }
    std::u16string prefix = m_path;
    prefix += kPathSeparator;
    const std::error_code made =
        platform::CreateTemporaryIn(platform::kNoFolder, prefix, temporary, file);
    if (!made)
    {
        // For example, with prefix "out" plus separator, the temporary name loses that prefix, so
        // it is relative to the folder as in the handle case, and PathOf can rebuild it in Publish
        // and Discard.
        temporary.erase(0, prefix.size());
    }
    return made;
}

std::error_code ChapterFolder::Publish(std::u16string_view temporary,
                                       std::u16string_view name) const
{
    if (m_journal != nullptr)
    {
        // With a journal, nothing is renamed now and success is returned; the journal carries out
        // the replacement later.
        m_journal->AddReplacement(temporary, name);
        return {};
    }
    std::u16string_view inner = name;
    bool inSubfolder = false;
    Subfolder* subfolder = SubfolderOf(inner, inSubfolder);
    if (inSubfolder && subfolder == nullptr)
    {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (!platform::IsOpen(m_handle))
    {
        // Without an open folder both sides are whole paths, and a sub-folder name keeps its
        // folder part inside PathOf(name).
        return platform::ReplaceIn(platform::kNoFolder, PathOf(temporary), platform::kNoFolder,
                                   PathOf(name));
    }
    if (subfolder == nullptr)
    {
        return platform::ReplaceIn(m_handle, temporary, m_handle, inner);
    }
    // The volume's folder may have been closed since its chapter was begun: opened again.
    return InSubfolder(*subfolder, [&](const platform::FolderHandle& handle)
                       { return platform::ReplaceIn(m_handle, temporary, handle, inner); });
}

void ChapterFolder::Discard(std::u16string_view temporary) const noexcept
{
    if (platform::IsOpen(m_handle))
    {
        platform::RemoveFileIn(m_handle, temporary);
        return;
    }
    try
    {
        // PathOf allocates, and the function is noexcept, so a failed allocation is caught here.
        platform::RemoveFile(PathOf(temporary));
    }
    catch (...)
    {
        // Out of memory for the path: the file stays.
    }
}

void ChapterFolder::Remove(std::u16string_view name) const noexcept
{
    std::u16string_view inner = name;
    bool inSubfolder = false;
    if (Subfolder* subfolder = SubfolderOf(inner, inSubfolder))
    {
        try
        {
            (void)InSubfolder(*subfolder,
                              [&](const platform::FolderHandle& handle)
                              {
                                  platform::RemoveFileIn(handle, inner);
                                  return std::error_code();
                              });
        }
        catch (...)
        {
            // Out of memory for the sub-folder's path: the file stays.
        }
        return;
    }
    if (inSubfolder)
    {
        // A sub-folder never added holds nothing of this run to remove.
        return;
    }
    if (platform::IsOpen(m_handle))
    {
        platform::RemoveFileIn(m_handle, name);
        return;
    }
    try
    {
        platform::RemoveFile(PathOf(name));
    }
    catch (...)
    {
        // Out of memory for the path: the file stays.
    }
}

} // namespace velloc
