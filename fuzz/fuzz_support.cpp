// Scratch files and failure reports for the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace velloc::fuzz
{

const std::filesystem::path& ScratchFolder()
{
    // The lambda runs once, on the first call. mkdtemp fills in the X's of `pattern` in place, so
    // the path returned afterwards is the folder it made.
    static const std::filesystem::path folder = []
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velloc-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            Broken("cannot make a scratch folder");
        }
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(ScratchFolder(), ignored);
            });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void WriteWhole(const std::filesystem::path& path, const std::string& bytes)
{
    // With trunc, a longer file left by an earlier input is replaced whole. Write errors are
    // caught by testing the stream after the write.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
    {
        Broken("cannot write " + path.string());
    }
}

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, because the stream is failed and the
    // two iterators meet at once.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Broken(const std::string& rule)
{
    std::fprintf(stderr, "velloc fuzz: broken rule: %s\n", rule.c_str());
    std::abort();
}

} // namespace velloc::fuzz
