// The folder creation that every host shares unless it has reasons of its own.
#include "engine/run_host.h"

#include "engine/platform_file.h"

namespace velloc
{

std::error_code RunHost::CreateFolder(const std::u16string& path)
{
    return platform::MakeFolder(path);
}

} // namespace velloc
