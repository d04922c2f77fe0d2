// Finding, and on request removing, the chapter files of an earlier split.
#include "engine/output/leftover_chapters.h"

#include "engine/io/folder_handle.h"
#include "engine/text/utf8.h"

#include <filesystem>
#include <system_error>

namespace velloc
{
namespace
{

// Accepts one or more leading decimal digits, a space right after them, and a name ending in "
// .txt"; the length test keeps that space apart from the ending, so "12 .txt" (7 < 2 + 1 + 5)
// fails while "12 a .txt" passes.
template <typename Char> bool HasChapterFileName(std::basic_string_view<Char> name)
{
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= Char('0') && name[digits] <= Char('9'))
    {
        ++digits;
    }
    // The number, one space, then at least the title's " .txt".
    static constexpr Char kEnd[] = {Char(' '), Char('.'), Char('t'), Char('x'), Char('t')};
    const std::basic_string_view<Char> end(kEnd, 5);
    return digits > 0 && name.size() >= digits + 1 + end.size() && name[digits] == Char(' ') &&
           name.substr(name.size() - end.size()) == end;
}

// A volume folder needs digits, a space and at least one unit more: "3 " fails (size 2 is not
// above 2), "3 x" passes.
template <typename Char> bool HasVolumeFolderName(std::basic_string_view<Char> name)
{
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= Char('0') && name[digits] <= Char('9'))
    {
        ++digits;
    }
    return digits > 0 && name.size() > digits + 1 && name[digits] == Char(' ');
}

// Declared here because CountChapterFiles, defined above it, calls it.
std::int64_t CountIn(const std::u16string& folder, bool withVolumes);

} // namespace

bool IsChapterFileName(std::u16string_view name)
{
    return HasChapterFileName(name);
}

std::int64_t CountChapterFiles(const std::u16string& folder, bool withVolumeFolders)
{
    return CountIn(folder, withVolumeFolders);
}

// One walk over the open folder; only files that RemoveRegularFileIn reports removed are counted,
// and the walk's own result is ignored.
std::int64_t RemoveChapterFilesIn(const platform::FolderHandle& folder,
                                  const platform::FileIdentity* novel)
{
    std::int64_t count = 0;
    (void)platform::ForEachEntry(folder,
                                 [&](platform::NativeView name, platform::EntryKind kind)
                                 {
                                     if (kind == platform::EntryKind::RegularFile &&
                                         HasChapterFileName(name) &&
                                         platform::RemoveRegularFileIn(folder, name, novel))
                                     {
                                         ++count;
                                     }
                                 });
    return count;
}

RemovedChapterFiles RemoveChapterFiles(const std::u16string& folder,
                                       const platform::FileIdentity* novel)
{
    RemovedChapterFiles removed;
    platform::FolderHandle handle = platform::kNoFolder;
    // A true result means the folder was not opened, so the call is refused and no handle is
    // closed.
    if (platform::OpenFolderNoLink(folder, handle))
    {
        removed.refused = true;
        return removed;
    }
    removed.count = RemoveChapterFilesIn(handle, novel);
    platform::CloseFolder(handle);
    return removed;
}

namespace
{

std::int64_t CountIn(const std::u16string& folder, bool withVolumes)
{
    namespace fs = std::filesystem;
#ifdef _WIN32
    // On Windows each UTF-16 unit becomes a wchar_t as it is; elsewhere the path goes through
    // UTF-8.
    const fs::path root(std::wstring(folder.begin(), folder.end()));
#else
    const fs::path root(Utf16ToUtf8(folder));
#endif
    std::error_code error;
    fs::directory_iterator entries(root, error);
    std::int64_t count = 0;
    // Opening with an error_code means an unreadable folder sets `error` and the loop never runs,
    // giving 0; an error while advancing ends the loop with what was counted so far.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error))
    {
        const fs::path& path = entries->path();
        const fs::path fileName = path.filename();
        const auto& native = fileName.native();
        using Char = fs::path::value_type;
        std::error_code kindError;
        // symlink_status does not follow links, so a link to a folder is never descended into, and
        // it is counted when its name is a chapter file's.
        const bool isFolder = entries->symlink_status(kindError).type() == fs::file_type::directory;
        // An entry whose kind cannot be read is neither counted nor descended into.
        if (kindError)
        {
            continue;
        }
        if (withVolumes && isFolder && HasVolumeFolderName(std::basic_string_view<Char>(native)))
        {
#ifdef _WIN32
            const std::u16string sub =
                folder + u'\\' + std::u16string(native.begin(), native.end());
#else
            const std::u16string sub = Utf8ToUtf16(path.string());
#endif
            // Passing false keeps the search to one level: volume folders inside a volume folder
            // are not entered.
            count += CountIn(sub, false);
            continue;
        }
        if (!isFolder && HasChapterFileName(std::basic_string_view<Char>(native)))
        {
            ++count;
        }
    }
    return count;
}

} // namespace

} // namespace velloc
