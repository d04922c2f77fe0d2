// Writing chapter files: code page 936 text, every LF going to the file as CR LF.
//
// Text is encoded to code page 936 and every LF goes to the file as CR LF; no byte order mark,
// nothing added at the end.
#pragma once

#include "engine/io/platform_file.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace velloc
{

class ChapterFolder;

class ChapterTextWriter
{
public:
    static constexpr std::size_t kDefaultBufferSize = std::size_t{256} << 10;

    explicit ChapterTextWriter(std::size_t bufferSize = kDefaultBufferSize);
    // Closes an open file; a failure then is swallowed (an error is already on its way).
    ~ChapterTextWriter();
    ChapterTextWriter(const ChapterTextWriter&) = delete;
    ChapterTextWriter& operator=(const ChapterTextWriter&) = delete;

    // Creates the file, or empties an existing one; on failure returns the reason, stays closed.
    std::error_code Open(const std::u16string& path);
    // The same for the file `name` in `folder`. Reuses this writer's memory for the name and
    // the full path, so that after the first files it allocates nothing. A name already taken
    // keeps what stood there until Close: the bytes go to a temporary file of the run's own,
    // which Close gives the name (see ChapterFolder::Create).
    std::error_code Open(const ChapterFolder& folder, std::u16string_view name);
    // Whether the open file replaces what stands under its name only when it is closed.
    bool replacing() const { return !m_temporary.empty(); }
    bool IsOpen() const { return m_file != platform::kNoFile; }
    const std::u16string& fullPath() const { return m_fullPath; }

    // Appends bytes exactly as they are to go into the file (line ends already CR LF).
    void WriteBytes(const void* data, std::size_t size);

    // Appends bytes as they are, except that an LF not preceded by CR becomes CR LF;
    // `previous` is the byte that came before data[0].
    void WriteConvertingLineEnds(const unsigned char* data, std::size_t size,
                                 unsigned char previous);

    // Writes what is buffered and closes the file; the object is closed afterwards whatever
    // happened. Nothing happens on a closed object. Throws FileError. A file that replaces an
    // older one gets its name now; when anything fails, the older one stays.
    void Close();

    // Closes the file of a chapter that will not be complete. A temporary file is removed, so
    // that what stood under the name stays as it was; a file under its own name stays as far as
    // it was written, less what was still buffered (its caller removes it). Returns whether the
    // file was a temporary one.
    bool Abandon() noexcept;

private:
    void Adopt(platform::FileHandle file);
    void Flush();
    void Fail(int systemError);

    platform::FileHandle m_file = platform::kNoFile;
    std::u16string m_fullPath;
    platform::NativeName m_nativeName; // scratch for opening in a folder
    const ChapterFolder* m_folder = nullptr;
    std::u16string m_name;      // in m_folder
    std::u16string m_temporary; // the file's name until Close, when m_name was taken
    std::size_t m_capacity;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::size_t m_used = 0;
};

} // namespace velloc
