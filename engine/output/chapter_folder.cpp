// The output folder held open.
#include "engine/output/chapter_folder.h"

#include "engine/io/chapter_text_io.h"
#include "engine/output/chapter_naming.h"

namespace velloc
{

ChapterFolder::ChapterFolder(std::u16string path, const platform::FileIdentity* novel,
                             FolderJournal* journal)
    : m_path(std::move(path)), m_fullPath(platform::FullPath(m_path)), m_journal(journal)
{
    if (novel != nullptr)
    {
        m_novel = *novel;
    }
    // A folder that cannot be opened is no error yet: each file then reports its own.
    (void)platform::OpenFolder(m_path, m_handle);
}

ChapterFolder::~ChapterFolder()
{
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
    subfolder.error = platform::MakeFolderIn(
        m_handle, platform::IsOpen(m_handle) ? name : PathOf(name), subfolder.handle);
    const std::error_code error = subfolder.error;
    if (!error && m_journal != nullptr)
    {
        m_journal->AddFolder(name);
    }
    const std::lock_guard<std::mutex> lock(m_subfoldersMutex);
    m_subfolders.push_back(std::move(subfolder));
    return error;
}

const ChapterFolder::Subfolder* ChapterFolder::SubfolderOf(std::u16string_view& name) const
{
    const std::size_t separator = name.find(kPathSeparator);
    if (separator == std::u16string_view::npos)
    {
        return nullptr;
    }
    const std::u16string_view folderName = name.substr(0, separator);
    name.remove_prefix(separator + 1);
    const std::lock_guard<std::mutex> lock(m_subfoldersMutex);
    for (auto it = m_subfolders.rbegin(); it != m_subfolders.rend(); ++it) // the newest first
    {
        if (it->name == folderName)
        {
            return &*it;
        }
    }
    static const Subfolder kMissing{
        {}, platform::kNoFolder, std::make_error_code(std::errc::no_such_file_or_directory)};
    return &kMissing;
}

std::u16string ChapterFolder::PathOf(std::u16string_view name) const
{
    std::u16string path = m_path;
    path += kPathSeparator;
    path += name;
    return path;
}

std::error_code ChapterFolder::Create(std::u16string_view name, platform::NativeName& scratch,
                                      platform::FileHandle& file, std::u16string& temporary) const
{
    temporary.clear();
    const std::error_code error = MakeFile(name, scratch, file, temporary);
    if (!error && temporary.empty() && m_journal != nullptr)
    {
        m_journal->AddFile(name);
    }
    return error;
}

std::error_code ChapterFolder::MakeFile(std::u16string_view name, platform::NativeName& scratch,
                                        platform::FileHandle& file, std::u16string& temporary) const
{
    if (m_path.size() + 1 + name.size() >= kMaxPathUnits ||
        m_fullPath.size() + 1 + name.size() >= kMaxPathUnits)
    {
        return std::make_error_code(std::errc::filename_too_long);
    }
    const platform::FolderHandle* folder = &m_handle;
    std::u16string wholePath;
    std::u16string_view inner = name;
    if (const Subfolder* subfolder = SubfolderOf(inner))
    {
        if (subfolder->error || !platform::IsOpen(subfolder->handle))
        {
            return subfolder->error ? subfolder->error
                                    : std::make_error_code(std::errc::no_such_file_or_directory);
        }
        folder = &subfolder->handle;
    }
    else if (!platform::IsOpen(m_handle))
    {
        wholePath = PathOf(name);
        inner = wholePath;
    }
    const std::error_code error = platform::CreateNewFileIn(*folder, inner, scratch, file);
    if (error != std::errc::file_exists)
    {
        return error;
    }
    // Taken: the old file stays whole until the new one is complete.
    if (const std::error_code refused =
            platform::CheckReplaceableIn(*folder, inner, m_novel ? &*m_novel : nullptr))
    {
        return refused;
    }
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
        temporary.erase(0, prefix.size());
    }
    return made;
}

std::error_code ChapterFolder::Publish(std::u16string_view temporary,
                                       std::u16string_view name) const
{
    if (m_journal != nullptr)
    {
        m_journal->AddReplacement(temporary, name);
        return {};
    }
    std::u16string_view inner = name;
    const Subfolder* subfolder = SubfolderOf(inner);
    if (platform::IsOpen(m_handle) && (subfolder == nullptr || platform::IsOpen(subfolder->handle)))
    {
        return platform::ReplaceIn(m_handle, temporary,
                                   subfolder != nullptr ? subfolder->handle : m_handle, inner);
    }
    return platform::ReplaceIn(platform::kNoFolder, PathOf(temporary), platform::kNoFolder,
                               PathOf(name));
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
    if (const Subfolder* subfolder = SubfolderOf(inner))
    {
        if (platform::IsOpen(subfolder->handle))
        {
            platform::RemoveFileIn(subfolder->handle, inner);
        }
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
