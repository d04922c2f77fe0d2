// The output folder of a run, held open while its chapter files are created in it by name. A
// folder renamed or replaced during the run is still the one written to (and removed from).
#pragma once

#include "engine/io/platform_file.h"
#include "engine/output/folder_journal.h"

#include <atomic>
#include <cstdint>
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
    // With `journal`, every file and sub-folder made is recorded there. With `cleanedInSubfolders`,
    // every sub-folder is cleaned of the chapter files it holds from before (RemoveChapterFilesIn)
    // when it is added, and their count added there.
    explicit ChapterFolder(std::u16string path, const platform::FileIdentity* novel = nullptr,
                           FolderJournal* journal = nullptr,
                           std::int64_t* cleanedInSubfolders = nullptr);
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
    // others. The sub-folders added before get no new names from then on (a volume's chapters
    // come in a row): the handle of each is closed once no file is being made in it, so the
    // open handles do not grow with the number of volumes. A later name in one (a writer behind
    // the scan) opens it again by its name, without following a link, and only if it is still
    // the folder made.
    std::error_code AddSubfolder(std::u16string_view name) const;

private:
    struct Subfolder
    {
        std::u16string name;
        platform::FolderHandle handle = platform::kNoFolder;
        std::error_code error;
        platform::FileIdentity identity{};
        int users = 0;       // files being made or removed in it
        bool sealed = false; // a later sub-folder was added
    };
    // Runs `use` with the handle of the sub-folder, opened again if it was closed; closes it
    // afterwards when it is sealed and nobody else uses it.
    template <typename Use> std::error_code InSubfolder(Subfolder& subfolder, const Use& use) const;
    void ReleaseLocked(Subfolder& subfolder) const;
    std::error_code MakeFile(std::u16string_view name, platform::NativeName& scratch,
                             platform::FileHandle& file, std::u16string& temporary) const;
    // The sub-folder a name is in and the name inside it; null for a name of the folder itself.
    // `inSubfolder` tells a name of a sub-folder never added (null as well) from the folder's own.
    Subfolder* SubfolderOf(std::u16string_view& name, bool& inSubfolder) const;

    std::u16string m_path;
    std::u16string m_fullPath;
    platform::FolderHandle m_handle = platform::kNoFolder;
    std::optional<platform::FileIdentity> m_novel;
    FolderJournal* m_journal = nullptr;
    std::int64_t* m_cleanedInSubfolders = nullptr;
    // The last file made found its name taken: the next name is looked at before it is created.
    mutable std::atomic<bool> m_namesTaken{false};
    mutable std::mutex m_subfoldersMutex;
    mutable std::deque<Subfolder> m_subfolders; // guarded; an element stays where it is once added
};

} // namespace velloc
