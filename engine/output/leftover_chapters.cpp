// Finding, and on request removing, the chapter files of an earlier split.
#include "engine/output/leftover_chapters.h"

#include "engine/text/utf8.h"

#include <filesystem>
#include <system_error>

namespace velloc
{
namespace
{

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

template <typename Char> bool HasVolumeFolderName(std::basic_string_view<Char> name)
{
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= Char('0') && name[digits] <= Char('9'))
    {
        ++digits;
    }
    return digits > 0 && name.size() > digits + 1 && name[digits] == Char(' ');
}

std::int64_t CountIn(const std::u16string& folder, const platform::FileIdentity* novel, bool remove,
                     bool withVolumes);

} // namespace

bool IsChapterFileName(std::u16string_view name)
{
    return HasChapterFileName(name);
}

std::int64_t CountChapterFiles(const std::u16string& folder, const platform::FileIdentity* novel,
                               bool remove)
{
    return CountIn(folder, novel, remove, true);
}

namespace
{

std::int64_t CountIn(const std::u16string& folder, const platform::FileIdentity* novel, bool remove,
                     bool withVolumes)
{
    namespace fs = std::filesystem;
#ifdef _WIN32
    const fs::path root(std::wstring(folder.begin(), folder.end()));
#else
    const fs::path root(Utf16ToUtf8(folder));
#endif
    std::error_code error;
    fs::directory_iterator entries(root, error);
    std::int64_t count = 0;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error))
    {
        const fs::path& path = entries->path();
        const fs::path fileName = path.filename();
        const auto& native = fileName.native();
        using Char = fs::path::value_type;
        std::error_code kindError;
        const bool isFolder = entries->symlink_status(kindError).type() == fs::file_type::directory;
        if (withVolumes && isFolder && !kindError &&
            HasVolumeFolderName(std::basic_string_view<Char>(native)))
        {
#ifdef _WIN32
            const std::u16string sub =
                folder + u'\\' + std::u16string(native.begin(), native.end());
#else
            const std::u16string sub = Utf8ToUtf16(path.string());
#endif
            count += CountIn(sub, novel, remove, false);
            continue;
        }
        if (!HasChapterFileName(std::basic_string_view<Char>(native)))
        {
            continue;
        }
        if (isFolder || kindError)
        {
            continue;
        }
        if (!remove)
        {
            ++count;
            continue;
        }
#ifdef _WIN32
        const std::u16string name(native.begin(), native.end());
        const std::u16string full = folder + u'\\' + name;
#else
        const std::u16string full = Utf8ToUtf16(path.string());
#endif
        if (novel != nullptr && platform::IsFile(full, *novel))
        {
            continue;
        }
        std::error_code removeError;
        if (fs::remove(path, removeError))
        {
            ++count;
        }
    }
    return count;
}

} // namespace

} // namespace velloc
