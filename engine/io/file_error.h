// The error of reading, writing and closing a text file: cause, system error code, full path.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace velloc
{

enum class FileErrorCause : int
{
    Generic = 1,   // any system error but a full disk
    DiskFull = 13, // no space left on the device, or the quota is used up
    TooLarge = 14, // the file would pass the size limit of the process or the file system
    NotMade = 15,  // a file that could not be made, with the system's reason (a generic errno)
};

class FileError : public std::runtime_error
{
public:
    // `systemError` is the platform's error number (errno here), 0 when there is none.
    FileError(FileErrorCause cause, int systemError, std::u16string fullPath);

    FileErrorCause cause() const noexcept { return m_cause; }
    int systemError() const noexcept { return m_systemError; }
    const std::u16string& fullPath() const noexcept { return m_fullPath; }

    // The user's text, such as "访问 /书/凡人.txt 时磁盘已满。", and the notes added to it.
    std::u16string Message() const;

    // Appends a line to the message (it starts with its own U+000A), for what else the run
    // lost before it stopped.
    void AddNote(std::u16string_view note) { m_notes += note; }

private:
    FileErrorCause m_cause;
    int m_systemError;
    std::u16string m_fullPath;
    std::u16string m_notes;
};

// The cause that a write or close failure with this system error reports.
FileErrorCause CauseOfWriteError(int systemError) noexcept;

} // namespace velloc
