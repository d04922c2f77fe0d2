// Recording and taking back what a run made in its folder.
#include "engine/output/folder_journal.h"

#include "engine/io/platform_file.h"
#include "engine/output/chapter_naming.h"

#include <algorithm>
#include <thread>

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

void FolderJournal::AddReplacement(std::u16string_view temporary, std::u16string_view name)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Add(m_replacements, temporary);
    Add(m_replacements, name);
}

void FolderJournal::PublishShare(const std::u16string& path, std::size_t share,
                                 std::size_t shares) const noexcept
{
    try
    {
        std::u16string from;
        std::u16string to;
        bool isName = false; // a pair may reach over two chunks
        std::size_t pair = 0;
        for (const std::u16string& chunk : m_replacements)
        {
            std::size_t at = 0;
            while (at < chunk.size())
            {
                const std::size_t end = chunk.find(u'\0', at);
                if (pair % shares == share)
                {
                    std::u16string& full = isName ? to : from;
                    full.assign(path);
                    full += kPathSeparator;
                    full.append(chunk, at, end - at);
                    if (isName &&
                        platform::ReplaceIn(platform::kNoFolder, from, platform::kNoFolder, to))
                    {
                        platform::RemoveFile(from);
                    }
                }
                pair += isName ? 1 : 0;
                isName = !isName;
                at = end + 1;
            }
        }
    }
    catch (...)
    {
        // Out of memory for a path: the temporary files left stay.
    }
}

void FolderJournal::Publish(const std::u16string& path) noexcept
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Each replacement removes an older file, which the file system takes its time over: the
    // work is shared among a few threads, as the writers shared it in a run without a journal.
    constexpr std::size_t kShares = 3;
    std::vector<std::thread> helpers;
    try
    {
        for (std::size_t share = 1; share < kShares; ++share)
        {
            helpers.emplace_back([this, &path, share] { PublishShare(path, share, kShares); });
        }
    }
    catch (...)
    {
        // No more threads: this one does the rest.
    }
    PublishShare(path, 0, kShares);
    for (std::size_t share = helpers.size() + 1; share < kShares; ++share)
    {
        PublishShare(path, share, kShares);
    }
    for (std::thread& helper : helpers)
    {
        helper.join();
    }
    m_replacements.clear();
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
        // The temporary names go; the names they were for keep their old files.
        std::u16string full;
        bool isName = false;
        for (const std::u16string& chunk : m_replacements)
        {
            std::size_t at = 0;
            while (at < chunk.size())
            {
                const std::size_t end = chunk.find(u'\0', at);
                if (!isName)
                {
                    full.assign(path);
                    full += kPathSeparator;
                    full.append(chunk, at, end - at);
                    platform::RemoveFile(full);
                }
                isName = !isName;
                at = end + 1;
            }
        }
        Each(m_folders, path, &platform::RemoveEmptyFolder);
    }
    catch (...)
    {
        // Out of memory for a path: what is left stays.
    }
}

} // namespace velloc
