// A scan's host that shows no progress and never cancels.
#include "engine/scan/scan_host.h"

namespace velloc
{

void ScanHost::ReportProgress(std::uint64_t, std::uint64_t) {}

bool ScanHost::CancelRequested()
{
    return false;
}

} // namespace velloc
