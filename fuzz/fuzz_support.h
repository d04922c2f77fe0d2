// What the fuzz targets share: a scratch folder of their own and a loud stop on a broken rule.
#pragma once

#include <filesystem>
#include <string>

namespace velloc::fuzz
{

// A folder made once per process and removed at its exit.
const std::filesystem::path& ScratchFolder();

void WriteWhole(const std::filesystem::path& path, const std::string& bytes);
std::string ReadWhole(const std::filesystem::path& path);

// Reports which rule broke and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Broken(const std::string& rule);

} // namespace velloc::fuzz
