// The chapter file writer.
#include "engine/output/chapter_writer.h"

#include "engine/io/file_error.h"
#include "engine/io/novel_reader.h"
#include "engine/output/chapter_folder.h"
#include "engine/output/chapter_naming.h"
#include "engine/text/line_ends.h"

#include <algorithm>
#include <cstring>

namespace velloc
{

namespace
{
// The platform error number inside the error_code, as FileError and CauseOfWriteError take it.
int ErrorNumber(const std::error_code& error)
{
    return error.value();
}
} // namespace

// At least 16 bytes. The buffer itself is allocated only when the first file is adopted and is
// then kept for later files.
ChapterTextWriter::ChapterTextWriter(std::size_t bufferSize)
    : m_capacity(std::max<std::size_t>(bufferSize, 16))
{
}

ChapterTextWriter::~ChapterTextWriter()
{
    if (m_file != platform::kNoFile)
    {
        // A temporary file is discarded rather than published, so a writer destroyed before Close
        // leaves the older file under the name untouched.
        if (replacing())
        {
            Abandon();
            return;
        }
        try
        {
            // Close throws FileError on failure; letting it leave the destructor would end the
            // program.
            Close();
        }
        catch (const FileError&)
        {
            // The run is already being abandoned for another error, which is the one to report.
        }
    }
}

std::error_code ChapterTextWriter::Open(const std::u16string& path)
{
    std::u16string fullPath;
    platform::FileHandle file = platform::kNoFile;
    // A rejected path opens nothing, so the writer stays closed and fullPath keeps the path of the
    // previous file.
    if (const std::error_code error = CheckPathLength(path, fullPath))
    {
        return error;
    }
    if (const std::error_code error = platform::OpenForWriting(path, file))
    {
        return error;
    }
    Adopt(file);
    m_fullPath = std::move(fullPath);
    return {};
}

std::error_code ChapterTextWriter::Open(const ChapterFolder& folder, std::u16string_view name)
{
    platform::FileHandle file = platform::kNoFile;
    // Create fills m_temporary, which stays empty when the name was free; m_nativeName is scratch
    // reused from file to file.
    if (const std::error_code error = folder.Create(name, m_nativeName, file, m_temporary))
    {
        return error;
    }
    Adopt(file);
    // The folder and name are needed only to publish or discard a temporary file at Close or
    // Abandon, so they are kept only then.
    if (!m_temporary.empty())
    {
        m_folder = &folder;
        m_name.assign(name);
    }
    m_fullPath.assign(folder.fullPath());
    m_fullPath += kPathSeparator;
    m_fullPath += name;
    return {};
}

void ChapterTextWriter::Adopt(platform::FileHandle file)
{
    if (!m_buffer)
    {
        m_buffer.reset(new unsigned char[m_capacity]); // not zeroed: only written bytes are read
    }
    m_file = file;
    m_used = 0;
}

void ChapterTextWriter::Fail(int systemError)
{
    throw FileError(CauseOfWriteError(systemError), systemError, m_fullPath);
}

void ChapterTextWriter::Flush()
{
    if (m_used == 0)
    {
        return;
    }
    const std::error_code error = platform::WriteAll(m_file, m_buffer.get(), m_used);
    // Cleared before the error check, so a failed write leaves no bytes for Close to write a
    // second time.
    m_used = 0;
    if (error)
    {
        Fail(ErrorNumber(error));
    }
}

void ChapterTextWriter::WriteBytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Take capacity 16 with 10 used. A 6-byte write is copied into the buffer. A 7-byte write
    // flushes the 10 and starts the emptied buffer with its 7. An 8-byte write (half the capacity)
    // flushes the 10 and goes straight to the file.
    if (size <= m_capacity - m_used)
    {
        std::memcpy(m_buffer.get() + m_used, bytes, size);
        m_used += size;
        return;
    }
    Flush();
    if (size >= m_capacity / 2)
    {
        // Large spans go straight to the file rather than through the buffer.
        if (const std::error_code error = platform::WriteAll(m_file, bytes, size))
        {
            Fail(ErrorNumber(error));
        }
        return;
    }
    std::memcpy(m_buffer.get(), bytes, size);
    m_used = size;
}

void ChapterTextWriter::WriteConvertingLineEnds(const unsigned char* data, std::size_t size,
                                                unsigned char previous)
{
    const unsigned char* p = data;
    const unsigned char* const end = data + size;
    while (p < end)
    {
        const auto* lf = static_cast<const unsigned char*>(
            std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (lf == nullptr)
        {
            WriteBytes(p, static_cast<std::size_t>(end - p));
            return;
        }
        // IsBareLf gets the LF's offset within all of data plus previous, so an LF at data[0] is
        // judged by the byte before the span.
        if (!IsBareLf(data, static_cast<std::size_t>(lf - data), previous))
        {
            WriteBytes(p, static_cast<std::size_t>(lf + 1 - p));
        }
        else
        {
            WriteBytes(p, static_cast<std::size_t>(lf - p));
            // The bytes before the LF go first, then CR LF stands in for the LF, keeping the
            // order.
            WriteBytes(kCrLf, 2);
        }
        p = lf + 1;
    }
}

void ChapterTextWriter::Close()
{
    if (m_file == platform::kNoFile)
    {
        return;
    }
    std::error_code error;
    // This writes directly rather than through Flush, so a write error cannot throw before the
    // handle is closed.
    if (m_used > 0)
    {
        error = platform::WriteAll(m_file, m_buffer.get(), m_used);
        m_used = 0;
    }
    const std::error_code closeError = platform::Close(m_file);
    m_file = platform::kNoFile;
    // A write error is the one reported when both the write and the close fail.
    if (!error)
    {
        error = closeError;
    }
    if (!m_temporary.empty())
    {
        if (!error)
        {
            // The temporary gets the name only when everything before succeeded. On any error it
            // is discarded and the older file keeps the name.
            error = m_folder->Publish(m_temporary, m_name);
        }
        if (error)
        {
            m_folder->Discard(m_temporary);
        }
        m_temporary.clear();
    }
    if (error)
    {
        // This throws only after the handle is closed and any temporary is dealt with, so the
        // writer is closed whatever happened.
        Fail(ErrorNumber(error));
    }
}

bool ChapterTextWriter::Abandon() noexcept
{
    if (m_file == platform::kNoFile)
    {
        return false;
    }
    (void)platform::Close(m_file);
    m_file = platform::kNoFile;
    // Buffered bytes are dropped unwritten, and Close's error is ignored so that nothing can throw
    // here.
    m_used = 0;
    if (m_temporary.empty())
    {
        return false;
    }
    m_folder->Discard(m_temporary);
    m_temporary.clear();
    return true;
}

} // namespace velloc
