// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace velloc::test
{

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // `name` is UTF-8; the result is the full path as UTF-16, the engine's form.
    std::u16string U16(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

} // namespace velloc::test
