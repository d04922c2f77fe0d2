// Whole-file helpers.
#include "tests/support/file_bytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velloc::test
{

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // trunc drops any earlier content. The single check after the write catches a failed open as
    // well as a failed write, since the stream state records either.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
    {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> ChapterFileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // A missing folder gives an empty list, so a run that made no folder reads as no chapters
    // rather than as an error.
    if (!std::filesystem::is_directory(folder))
    {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    auto number = [](const std::string& name)
    {
        // The prefixed 0 lets a name with nothing or no digits before its first space parse as 0
        // instead of throwing; "12 x.txt" parses "012", which is 12.
        return std::stoll("0" + name.substr(0, name.find(' ')));
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b)
              {
                  const long long na = number(a);
                  const long long nb = number(b);
                  // Numeric order keeps chapter 10 after 9, where string order would put it before
                  // 2. Equal numbers fall back to name order, so ties still sort the same way each
                  // time.
                  return na != nb ? na < nb : a < b;
              });
    return names;
}

std::string ConcatenatedChapters(const std::filesystem::path& folder)
{
    std::string all;
    for (const std::string& name : ChapterFileNames(folder))
    {
        all += ReadFileBytes(folder / name);
    }
    return all;
}

} // namespace velloc::test
