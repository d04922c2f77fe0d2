// What a run made in its output folder, by name, so that the run can be taken back: the files
// it created and the sub-folders it made. Names are kept packed, a few bytes each beyond their
// text, since a novel may have tens of thousands of chapters.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

class FolderJournal
{
public:
    // `name` as given to ChapterFolder (a sub-folder's files with the sub-folder first). Safe to
    // call from several threads.
    void AddFile(std::u16string_view name);
    void AddFolder(std::u16string_view name);
    // A complete file written under the temporary name `temporary` (in the folder itself) for
    // the taken name `name`: the old file under `name` stays until Publish.
    void AddReplacement(std::u16string_view temporary, std::u16string_view name);

    // Gives each replacement its name (the run is kept). Failures are ignored: the temporary
    // file is removed and the old file stays.
    void Publish(const std::u16string& path) noexcept;

    // Removes, in the folder `path`, every file recorded and every replacement's temporary file
    // (the files that stood under their names before stay as they were), then every sub-folder
    // recorded that is left empty. Failures are ignored: what cannot be removed stays.
    void TakeBack(const std::u16string& path) const noexcept;

private:
    // Names end in a NUL each, in chunks that never move once full.
    static void Add(std::vector<std::u16string>& chunks, std::u16string_view name);
    // The replacements whose index is `share` modulo `shares`.
    void PublishShare(const std::u16string& path, std::size_t share,
                      std::size_t shares) const noexcept;
    static void Each(const std::vector<std::u16string>& chunks, const std::u16string& path,
                     void (*remove)(const std::u16string&) noexcept);

    mutable std::mutex m_mutex;
    std::vector<std::u16string> m_files;
    std::vector<std::u16string> m_folders;
    std::vector<std::u16string> m_replacements; // the temporary name, then the name
};

} // namespace velloc
