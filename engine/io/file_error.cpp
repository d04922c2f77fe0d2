// The file error and its user text.
#include "engine/io/file_error.h"

#include "engine/io/file_error_texts.h"
#include "engine/io/system_reason.h"
#include "engine/text/format_text.h"
#include "engine/text/utf8.h"

#include <cerrno>

namespace velloc
{
namespace
{

std::u16string_view TextOf(FileErrorCause cause)
{
    // Generic, and any value outside the listed causes, gets the generic text.
    switch (cause)
    {
    case FileErrorCause::DiskFull:
        return messages::kFileErrorDiskFull;
    case FileErrorCause::TooLarge:
        return messages::kFileErrorTooLarge;
    case FileErrorCause::NotMade:
        return messages::kFileErrorNotMade;
    case FileErrorCause::Generic:
        break;
    }
    return messages::kFileErrorGeneric;
}

std::u16string TextOf(FileErrorCause cause, int systemError, const std::u16string& path)
{
    // The system error is read as a generic (errno) code, and 0 still yields a reason string.
    return FormatText(TextOf(cause), path,
                      SystemReason(std::error_code(systemError, std::generic_category())));
}

std::string NarrowWhat(FileErrorCause cause, int systemError, const std::u16string& path)
{
    return Utf16ToUtf8(TextOf(cause, systemError, path));
}

} // namespace

// what() holds the UTF-8 form of the message without notes. Message() rebuilds the UTF-16 text and
// appends the notes added since.
FileError::FileError(FileErrorCause cause, int systemError, std::u16string fullPath)
    : std::runtime_error(NarrowWhat(cause, systemError, fullPath)), m_cause(cause),
      m_systemError(systemError), m_fullPath(std::move(fullPath))
{
}

std::u16string FileError::Message() const
{
    return TextOf(m_cause, m_systemError, m_fullPath) + m_notes;
}

// EDQUOT is tested only where the system defines it. A quota used up and ENOSPC both count as a
// full disk, and every other code, 0 included, is Generic.
FileErrorCause CauseOfWriteError(int systemError) noexcept
{
#ifdef EDQUOT
    if (systemError == EDQUOT)
    {
        return FileErrorCause::DiskFull;
    }
#endif
    if (systemError == EFBIG)
    {
        return FileErrorCause::TooLarge;
    }
    return systemError == ENOSPC ? FileErrorCause::DiskFull : FileErrorCause::Generic;
}

} // namespace velloc
