// What every host shares unless it has reasons of its own: folder creation, no chapter list to
// name and the build's book writer (no progress display and no cancelling come from ScanHost).
#include "engine/run/run_host.h"

#include "engine/io/platform_file.h"

namespace velloc
{

std::error_code RunHost::CreateFolder(const std::u16string& path)
{
    return platform::MakeFolder(path);
}

std::u16string RunHost::ChapterListCommand() const
{
    return {};
}

BookOutputMaker RunHost::BookMaker() const
{
    return EpubOutputMaker();
}

} // namespace velloc
