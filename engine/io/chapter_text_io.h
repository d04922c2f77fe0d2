// Reading the novel and writing chapter files: code page 936 text, lines ending at LF.
//
// The byte-level rules. Reading: a line ends at LF; CR LF counts as LF, any other CR stays in
// the line; NUL and 0x1A are ordinary characters, except that a 0x1A that is the very last byte
// of the file marks its end and is dropped; a last line needs no line end; a byte that starts no
// character stays as an escape unit (see cp936.h). Writing: text is encoded to code page 936 and
// every LF goes to the file as CR LF; no byte order mark, nothing added at the end.
#pragma once

#include "engine/io/platform_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace velloc
{

class ChapterFolder;

// Paths, and their full forms, of this many units or more cannot be opened.
inline constexpr std::size_t kMaxPathUnits = 260;

class ChapterTextReader
{
public:
    static constexpr std::size_t kDefaultBufferSize = std::size_t{1} << 20;

    explicit ChapterTextReader(std::size_t bufferSize = kDefaultBufferSize);
    ~ChapterTextReader();
    ChapterTextReader(const ChapterTextReader&) = delete;
    ChapterTextReader& operator=(const ChapterTextReader&) = delete;

    // Opens the novel for reading; on failure returns the system's reason and stays closed.
    std::error_code Open(const std::u16string& path);
    bool IsOpen() const { return m_file != platform::kNoFile; }
    const std::u16string& fullPath() const { return m_fullPath; }
    // Which file was opened, and its size then.
    const platform::FileIdentity& identity() const { return m_identity; }
    void Close() noexcept;

    // Byte-level access. The window is the bytes from the read position on as far as they have
    // been read, never the final 0x1A. `offset` is the file position of data[0].
    struct Window
    {
        const unsigned char* data;
        std::size_t size;
        std::uint64_t offset;
        bool atEnd; // the window reaches the end of the file's text
    };
    Window Peek() const;
    // The first `count` bytes of the window are done with.
    void Consume(std::size_t count);

    enum class Fill
    {
        More, // the window has grown
        Full, // the window already fills the buffer: consume before refilling
        End,  // the window reaches the end; nothing more will come
    };
    // Reads more of the file into the window. Throws FileError on a read error.
    Fill Refill();

    // Reads the next `size` bytes of the file as they are, bypassing the window; fewer only at
    // the end of the file. Throws FileError. (For callers that do their own buffering.) Safe
    // beside a ReadAt on another thread: neither moves a position the other uses.
    std::size_t ReadRaw(unsigned char* buffer, std::size_t size);

    // Reads up to `size` bytes at file position `offset` (for a second look at a line that did
    // not fit the window), without moving the window; 0 at the end. Throws FileError.
    std::size_t ReadAt(std::uint64_t offset, unsigned char* buffer, std::size_t size);

private:
    // Reads at `offset` until `size` bytes or the end.
    std::size_t ReadFully(unsigned char* buffer, std::size_t size, std::uint64_t offset);

    platform::FileHandle m_file = platform::kNoFile;
    std::u16string m_fullPath;
    platform::FileIdentity m_identity;
    std::size_t m_capacity;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::size_t m_begin = 0;    // read position in the buffer
    std::size_t m_end = 0;      // end of the bytes read into the buffer
    std::uint64_t m_offset = 0; // file position of m_buffer[m_begin]
    // File position of the next read in order (Refill, ReadRaw). Every read names its offset,
    // so that a ReadAt on another thread cannot move where the next one lands.
    std::uint64_t m_next = 0;
    bool m_eof = false; // the system has reported the end of the file
};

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

// Checks the length rule for a path and its full form, and gives the full form.
std::error_code CheckPathLength(const std::u16string& path, std::u16string& fullPath);

} // namespace velloc
