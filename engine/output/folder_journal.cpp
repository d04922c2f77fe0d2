// Recording and taking back what a run made in its folder.
#include "engine/output/folder_journal.h"

#include "engine/io/platform_file.h"
#include "engine/output/chapter_naming.h"

#include <algorithm>

namespace velloc
{
namespace
{

constexpr std::size_t kChunkUnits = std::size_t{32} << 10;

} // namespace

void FolderJournal::Add(std::vector<std::u16string>& chunks, std::u16string_view name)
{
    if (chunks.empty() || chunks.back().size() + name.size() + 1 > chunks.back().capacity())
    {
        chunks.emplace_back();
        chunks.back().reserve(std::max(kChunkUnits, name.size() + 1));
    }
    chunks.back() += name;
    chunks.back() += u'\0';
}

void FolderJournal::AddFile(std::u16string_view name)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Add(m_files, name);
}

void FolderJournal::AddFolder(std::u16string_view name)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Add(m_folders, name);
}

void FolderJournal::Each(const std::vector<std::u16string>& chunks, const std::u16string& path,
                         void (*remove)(const std::u16string&) noexcept)
{
    std::u16string full;
    for (const std::u16string& chunk : chunks)
    {
        std::size_t at = 0;
        while (at < chunk.size())
        {
            const std::size_t end = chunk.find(u'\0', at);
            full.assign(path);
            full += kPathSeparator;
            full.append(chunk, at, end - at);
            remove(full);
            at = end + 1;
        }
    }
}

void FolderJournal::TakeBack(const std::u16string& path) const noexcept
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    try
    {
        Each(m_files, path, &platform::RemoveFile);
        Each(m_folders, path, &platform::RemoveEmptyFolder);
    }
    catch (...)
    {
        // Out of memory for a path: what is left stays.
    }
}

} // namespace velloc
