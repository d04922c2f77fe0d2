// Reading the novel: code page 936 text, lines ending at LF.
//
// The byte-level rules: a line ends at LF; CR LF counts as LF, any other CR stays in the line;
// NUL and 0x1A are ordinary characters, except that a 0x1A that is the very last byte of the
// file marks its end and is dropped; a last line needs no line end; a byte that starts no
// character stays as an escape unit (see cp936.h). The chapter files are written by
// ChapterTextWriter (output/chapter_writer.h).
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

// Checks the length rule for a path and its full form, and gives the full form.
std::error_code CheckPathLength(const std::u16string& path, std::u16string& fullPath);

} // namespace velloc
