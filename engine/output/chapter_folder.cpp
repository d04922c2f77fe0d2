// The output folder held open.
#include "engine/output/chapter_folder.h"

#include "engine/io/chapter_text_io.h"
#include "engine/output/chapter_naming.h"

namespace velloc
{

ChapterFolder::ChapterFolder(std::u16string path, const platform::FileIdentity* novel)
    : m_path(std::move(path)), m_fullPath(platform::FullPath(m_path))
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
    platform::CloseFolder(m_handle);
}

std::u16string ChapterFolder::PathOf(std::u16string_view name) const
{
    std::u16string path = m_path;
    path += kPathSeparator;
    path += name;
    return path;
}

std::error_code ChapterFolder::Create(std::u16string_view name, platform::NativeName& scratch,
                                      platform::FileHandle& file) const
{
    if (m_path.size() + 1 + name.size() >= kMaxPathUnits ||
        m_fullPath.size() + 1 + name.size() >= kMaxPathUnits)
    {
        return std::make_error_code(std::errc::filename_too_long);
    }
    if (platform::IsOpen(m_handle))
    {
        return platform::CreateChapterFileIn(m_handle, name, m_novel ? &*m_novel : nullptr, scratch,
                                             file);
    }
    return platform::CreateChapterFile(PathOf(name), m_novel ? &*m_novel : nullptr, file);
}

void ChapterFolder::Remove(std::u16string_view name) const noexcept
{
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
