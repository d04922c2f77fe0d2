// The file error and its user text.
#include "engine/file_error.h"

#include "engine/messages.h"
#include "engine/utf8.h"

#include <cerrno>

namespace velloc
{
namespace
{

// runtime_error holds a narrow string, so the same user text that Message builds is kept in UTF-8
// for what().
std::string NarrowWhat(FileErrorCause cause, const std::u16string& path)
{
    return Utf16ToUtf8(messages::FormatMessage(cause == FileErrorCause::DiskFull
                                                   ? messages::kFileErrorDiskFull
                                                   : messages::kFileErrorGeneric,
                                               path));
}

} // namespace

// The base is built before the members, so NarrowWhat still sees fullPath here, before it is moved
// into m_fullPath.
FileError::FileError(FileErrorCause cause, int systemError, std::u16string fullPath)
    : std::runtime_error(NarrowWhat(cause, fullPath)), m_cause(cause), m_systemError(systemError),
      m_fullPath(std::move(fullPath))
{
}

std::u16string FileError::Message() const
{
    return messages::FormatMessage(m_cause == FileErrorCause::DiskFull
                                       ? messages::kFileErrorDiskFull
                                       : messages::kFileErrorGeneric,
                                   m_fullPath);
}

FileErrorCause CauseOfWriteError(int systemError) noexcept
{
#ifdef EDQUOT
    // EDQUOT is defined only on some systems, hence the guard; an exceeded quota is reported like
    // a full disk.
    if (systemError == EDQUOT)
    {
        return FileErrorCause::DiskFull;
    }
#endif
    // Every other system error gets the generic message.
    return systemError == ENOSPC ? FileErrorCause::DiskFull : FileErrorCause::Generic;
}

} // namespace velloc
