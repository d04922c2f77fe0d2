// The output folder of a run, held open while its chapter files are created in it by name. A
// folder renamed or replaced during the run is still the one written to (and removed from).
#pragma once

#include "engine/io/platform_file.h"
#include "engine/output/folder_journal.h"

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velloc
{

class ChapterFolder
{
public:
    // `path` is the folder as the run names it; it exists. When the system will not hold it
    // open, files are created by their whole path instead, with the same results. `novel`, when
    // given, is the file being split: no chapter file is ever that file.
    // With `journal`, every file and sub-folder made is recorded there.
    explicit ChapterFolder(std::u16string path, const platform::FileIdentity* novel = nullptr,
                           FolderJournal* journal = nullptr);
    ~ChapterFolder();
    ChapterFolder(const ChapterFolder&) = delete;
    ChapterFolder& operator=(const ChapterFolder&) = delete;

    const std::u16string& path() const { return m_path; }
    const std::u16string& fullPath() const { return m_fullPath; }

    // The path of the file `name` in the folder, in the run's form.
    std::u16string PathOf(std::u16string_view name) const;

    // Creates the file `name` for writing, as a regular file of its own; the length rule of
    // paths applies to both forms of its path. `scratch` keeps its memory between calls. Safe to
    // call from several threads, each with its own scratch. A name nothing stands under gets its
    // file at once, and `temporary` is left empty. A name already taken (an older chapter file,
    // a link, a FIFO...) is left as it is: the file is a temporary of the run's own in the
    // folder, named in `temporary`, which Publish gives the name once the chapter is complete
    // and Discard removes otherwise. The novel and a folder under the name are refused
    // (text_file_busy, is_a_directory).
    std::error_code Create(std::u16string_view name, platform::NativeName& scratch,
                           platform::FileHandle& file, std::u16string& temporary) const;

    // Gives the complete temporary file `temporary` the name `name`, replacing what stood there.
    // With a journal the replacement waits for the journal's Publish (the run may still be
    // taken back).
    std::error_code Publish(std::u16string_view temporary, std::u16string_view name) const;
    // Removes the temporary file `temporary`; what stands under the name it was for stays.
    void Discard(std::u16string_view temporary) const noexcept;

    // Removes the file `name`; a failure is ignored.
    void Remove(std::u16string_view name) const noexcept;

    // Makes the sub-folder `name` (with the safety of MakeFolderIn) for the files named
    // "<name><separator><file>" from now on; a folder that could not be made fails each of
    // them with this error. Called on one thread, before the names that use it are handed to
    // others.
    std::error_code AddSubfolder(std::u16string_view name) const;

private:
    struct Subfolder
    {
        std::u16string name;
        platform::FolderHandle handle = platform::kNoFolder;
        std::error_code error;
    };
    std::error_code MakeFile(std::u16string_view name, platform::NativeName& scratch,
                             platform::FileHandle& file, std::u16string& temporary) const;
    // The sub-folder a name is in and the name inside it; null for a name of the folder itself.
    const Subfolder* SubfolderOf(std::u16string_view& name) const;

    std::u16string m_path;
    std::u16string m_fullPath;
    platform::FolderHandle m_handle = platform::kNoFolder;
    std::optional<platform::FileIdentity> m_novel;
    FolderJournal* m_journal = nullptr;
    mutable std::mutex m_subfoldersMutex;
    mutable std::deque<Subfolder> m_subfolders; // guarded; an element stays where it is once added
};

} // namespace velloc
