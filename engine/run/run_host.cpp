// What every host shares unless it has reasons of its own: folder creation, no progress display,
// no cancelling and no chapter list to name.
#include "engine/run/run_host.h"

#include "engine/io/platform_file.h"

namespace velloc
{

std::error_code RunHost::CreateFolder(const std::u16string& path)
{
    return platform::MakeFolder(path);
}

void RunHost::ReportProgress(std::uint64_t, std::uint64_t) {}

bool RunHost::CancelRequested()
{
    return false;
}

std::u16string RunHost::ChapterListCommand() const
{
    return {};
}

} // namespace velloc
