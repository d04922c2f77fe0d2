// The system's reason for a failed file or folder operation, in the words of the user interface.
#pragma once

#include <string>
#include <system_error>

namespace velloc
{

// A Chinese sentence for the common reasons (a missing file, a refused access, a full disk…);
// for any other reason the system's own text.
std::u16string SystemReason(std::error_code error);

} // namespace velloc
