// Temp folders under the system's temp directory, unique per test.
#include "tests/support/temp_folder.h"

#include "engine/text/utf8.h"

#include <atomic>
#include <random>
#include <stdexcept>
#include <system_error>

namespace velloc::test
{

TempFolder::TempFolder()
{
    // Shared across instances, so one process never repeats a name; the random part separates
    // concurrent processes.
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate =
            std::filesystem::temp_directory_path() /
            ("velloc-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
        std::error_code error;
        // Returns false when the name already exists, so another name is tried, up to 100 times.
        if (std::filesystem::create_directory(candidate, error))
        {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temp folder");
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(m_path, ignored);
}

std::u16string TempFolder::U16(const std::string& name) const
{
    return Utf8ToUtf16((m_path / name).string());
}

} // namespace velloc::test
