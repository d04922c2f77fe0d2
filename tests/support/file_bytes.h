// Reading and writing whole files as bytes, and listing a folder, for file tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velloc::test
{

// The bytes of a string literal, NULs included.
template <std::size_t N> std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFileBytes(const std::filesystem::path& path);

// The file names in `folder`, sorted by their leading chapter number (then by name).
std::vector<std::string> ChapterFileNames(const std::filesystem::path& folder);

// The chapter files of `folder` in number order, concatenated.
std::string ConcatenatedChapters(const std::filesystem::path& folder);

} // namespace velloc::test
