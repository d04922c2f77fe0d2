// The novel reader.
#include "engine/io/novel_reader.h"

#include "engine/io/file_error.h"
#include "engine/text/cp936.h"
#include "engine/text/line_ends.h"

#include <algorithm>
#include <cstring>

namespace velloc
{

// The raw path is checked before FullPath is computed, and then its full form is checked, because
// a short relative path can pass the limit once the current folder is put in front. For example, a
// 100-unit name inside a 200-unit current folder gives a full form of about 301 units, so the
// result is filename_too_long. `fullPath` is written only once the first check has passed.
std::error_code CheckPathLength(const std::u16string& path, std::u16string& fullPath)
{
    if (path.size() >= kMaxPathUnits)
    {
        return std::make_error_code(std::errc::filename_too_long);
    }
    fullPath = platform::FullPath(path);
    if (fullPath.size() >= kMaxPathUnits)
    {
        return std::make_error_code(std::errc::filename_too_long);
    }
    return {};
}

// The capacity is at least 16 bytes, so capacity / 2 in Refill is never 0 and the one byte held
// back by Peek never takes up the whole buffer.
ChapterTextReader::ChapterTextReader(std::size_t bufferSize)
    : m_capacity(std::max<std::size_t>(bufferSize, 16))
{
}

ChapterTextReader::~ChapterTextReader()
{
    Close();
}

std::error_code ChapterTextReader::Open(const std::u16string& path)
{
    // Close runs first, so an Open that fails leaves the reader closed rather than still reading
    // an earlier file.
    Close();
    std::u16string fullPath;
    platform::FileHandle file = platform::kNoFile;
    if (const std::error_code error = CheckPathLength(path, fullPath))
    {
        return error;
    }
    // The path is opened as the caller gave it; the full form is kept only for error messages and
    // fullPath().
    if (const std::error_code error = platform::OpenForReading(path, file))
    {
        return error;
    }
    platform::FileIdentity identity;
    // The identity is taken from the open handle, so it describes the file actually being read
    // even if the name is later given to another file.
    if (const std::error_code error = platform::Identify(file, identity))
    {
        platform::Close(file);
        return error;
    }
    // The members change only after every step has succeeded. The buffer itself is kept from one
    // Open to the next, and only the positions are reset.
    m_file = file;
    m_fullPath = std::move(fullPath);
    m_identity = identity;
    m_begin = m_end = 0;
    m_offset = 0;
    m_next = 0;
    m_eof = false;
    return {};
}

void ChapterTextReader::Close() noexcept
{
    if (m_file != platform::kNoFile)
    {
        platform::Close(m_file); // nothing was written, so nothing can be lost here
        m_file = platform::kNoFile;
    }
}

ChapterTextReader::Window ChapterTextReader::Peek() const
{
    // Until the end is known, the last byte read is held back: it may be the final 0x1A.
    std::size_t size = m_end - m_begin;
    // For example, with 5 bytes buffered and the end not yet reported, the window shows 4. Once
    // m_eof is set, Refill has already dropped a final 0x1A, so every buffered byte is shown.
    if (!m_eof && size > 0)
    {
        --size;
    }
    static const unsigned char kNoBytes = 0; // before the first fill there is no buffer yet
    // A base that is never null keeps `base + m_begin` a valid pointer even when the window is
    // empty.
    const unsigned char* base = m_buffer ? m_buffer.get() : &kNoBytes;
    return Window{base + m_begin, size, m_offset, m_eof};
}

// Nothing is checked here: `count` must not exceed Peek().size. That rule keeps the held-back byte
// in the buffer until the end of the file is known.
void ChapterTextReader::Consume(std::size_t count)
{
    m_begin += count;
    m_offset += count;
}

ChapterTextReader::Fill ChapterTextReader::Refill()
{
    if (m_eof)
    {
        return Fill::End;
    }
    if (!m_buffer)
    {
        m_buffer.reset(new unsigned char[m_capacity]); // only the decoding path reads this way
    }
    // The unconsumed bytes move to the front so that all the free space is at the end. m_offset is
    // unchanged because it already names the file position of m_begin.
    if (m_begin > 0)
    {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    // A buffer full of unconsumed bytes cannot grow until the caller consumes some of them.
    if (m_end == m_capacity)
    {
        return Fill::Full;
    }
    const std::size_t before = m_end;
    while (m_end < m_capacity)
    {
        std::error_code error;
        // Each read names m_next as its offset, so a ReadAt on another thread cannot shift where
        // this read lands.
        const std::size_t got =
            platform::ReadAt(m_file, m_buffer.get() + m_end, m_capacity - m_end, m_next, error);
        if (error)
        {
            throw FileError(FileErrorCause::Generic, error.value(), m_fullPath);
        }
        if (got == 0)
        {
            // Because the last byte was held back, a final 0x1A is still in the buffer here even
            // if everything before it has been consumed, and it is cut off before anyone can see
            // it.
            m_eof = true;
            if (EndsInEndMark(m_buffer.get(), m_end))
            {
                --m_end;
            }
            break;
        }
        m_end += got;
        m_next += got;
        // With the default 1 MiB buffer, a round stops once 512 KiB have arrived. Smaller reads
        // keep the loop going until that amount or the end is reached.
        if (m_end - before >= m_capacity / 2)
        {
            break; // enough for this round; a short read is no reason to stop early
        }
    }
    if (m_eof)
    {
        return Fill::End;
    }
    // More than the held-back byte must have arrived for the window to grow.
    return m_end - before > 0 ? Fill::More : Fill::Full;
}

// A read may return fewer bytes than asked for, so this loops until `size` bytes have arrived. A
// total below `size` therefore means the file ended there. A read error throws instead of
// returning a count.
std::size_t ChapterTextReader::ReadFully(unsigned char* buffer, std::size_t size,
                                         std::uint64_t offset)
{
    std::size_t total = 0;
    while (total < size)
    {
        std::error_code error;
        const std::size_t got =
            platform::ReadAt(m_file, buffer + total, size - total, offset + total, error);
        if (error)
        {
            throw FileError(FileErrorCause::Generic, error.value(), m_fullPath);
        }
        if (got == 0)
        {
            break;
        }
        total += got;
    }
    return total;
}

std::size_t ChapterTextReader::ReadRaw(unsigned char* buffer, std::size_t size)
{
    // Moving m_next lets a later Refill carry on after these bytes. The window fields (m_begin,
    // m_end, m_offset) are left untouched.
    const std::size_t got = ReadFully(buffer, size, m_next);
    m_next += got;
    return got;
}

std::size_t ChapterTextReader::ReadAt(std::uint64_t offset, unsigned char* buffer, std::size_t size)
{
    // The read is positional, and neither m_next nor the window changes.
    return ReadFully(buffer, size, offset);
}

} // namespace velloc
