// The ZIP format as APPNOTE 6.3 has it: local headers, the central directory, Zip64 where needed.
#include "engine/output/epub/zip_writer.h"

#include "engine/io/file_error.h"
#include "engine/output/epub/crc32.h"

#include <cstring>

namespace velloc::epub
{
namespace
{

constexpr std::size_t kWriteBuffer = std::size_t{256} << 10;
constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
constexpr std::uint16_t kMethodStore = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kVersion = 20;      // deflate
constexpr std::uint16_t kVersionZip64 = 45; // Zip64 records

void Le(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

} // namespace

ZipWriter::ZipWriter(platform::FileHandle file, std::u16string path, std::time_t modified)
    : m_file(file), m_path(std::move(path))
{
    // MS-DOS time: local time as the format has it, to two seconds, from 1980 on.
    std::tm parts{};
    if (const std::tm* local = std::localtime(&modified))
    {
        parts = *local;
    }
    const int year = parts.tm_year + 1900;
    if (year >= 1980 && year <= 2107)
    {
        m_dosDate = static_cast<std::uint16_t>((year - 1980) << 9 | (parts.tm_mon + 1) << 5 |
                                               parts.tm_mday);
        m_dosTime =
            static_cast<std::uint16_t>(parts.tm_hour << 11 | parts.tm_min << 5 | parts.tm_sec / 2);
    }
    else
    {
        m_dosDate = 1 << 5 | 1; // 1980-01-01
    }
    m_buffer.reserve(kWriteBuffer);
}

void ZipWriter::Fail(std::error_code error) const
{
    throw FileError(CauseOfWriteError(error.value()), error.value(), platform::FullPath(m_path));
}

void ZipWriter::Put(const void* data, std::size_t size)
{
    if (m_buffer.size() + size > kWriteBuffer)
    {
        Flush();
        if (size >= kWriteBuffer)
        {
            if (const std::error_code error = platform::WriteAll(m_file, data, size))
            {
                Fail(error);
            }
            m_written += size;
            return;
        }
    }
    m_buffer.append(static_cast<const char*>(data), size);
}

void ZipWriter::Flush()
{
    if (m_buffer.empty())
    {
        return;
    }
    if (const std::error_code error = platform::WriteAll(m_file, m_buffer.data(), m_buffer.size()))
    {
        Fail(error);
    }
    m_written += m_buffer.size();
    m_buffer.clear();
}

void ZipWriter::LocalHeader(Record& record, std::string_view name)
{
    record.offset = m_written + m_buffer.size();
    record.nameAt = m_names.size();
    record.nameSize = static_cast<std::uint32_t>(name.size());
    m_names += name;
    std::string header;
    Le(header, 0x04034b50, 4);
    Le(header, record.zip64Local ? kVersionZip64 : kVersion, 2);
    Le(header, 0, 2); // flags: none (the names are ASCII)
    Le(header, record.deflated ? kMethodDeflate : kMethodStore, 2);
    Le(header, m_dosTime, 2);
    Le(header, m_dosDate, 2);
    Le(header, record.crc, 4);
    Le(header, record.zip64Local ? kMax32 : record.compressed, 4);
    Le(header, record.zip64Local ? kMax32 : record.size, 4);
    Le(header, name.size(), 2);
    Le(header, record.zip64Local ? 20 : 0, 2);
    header += name;
    if (record.zip64Local)
    {
        Le(header, 0x0001, 2);
        Le(header, 16, 2);
        Le(header, record.size, 8);
        Le(header, record.compressed, 8);
    }
    Put(header.data(), header.size());
}

void ZipWriter::AddStored(std::string_view name, std::string_view data)
{
    Record record;
    record.crc = Crc32(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    record.size = record.compressed = data.size();
    record.zip64Local = data.size() >= kMax32;
    LocalHeader(record, name);
    Put(data.data(), data.size());
    m_records.push_back(record);
}

void ZipWriter::AddDeflated(std::string_view name, std::string_view deflated, std::uint32_t crc,
                            std::uint64_t size)
{
    Record record;
    record.crc = crc;
    record.size = size;
    record.compressed = deflated.size();
    record.deflated = true;
    record.zip64Local = size >= kMax32 || deflated.size() >= kMax32;
    LocalHeader(record, name);
    Put(deflated.data(), deflated.size());
    m_records.push_back(record);
}

void ZipWriter::BeginDeflated(std::string_view name, bool mayReach4GiB)
{
    Record record;
    record.deflated = true;
    record.zip64Local = mayReach4GiB;
    LocalHeader(record, name);
    m_records.push_back(record);
}

void ZipWriter::Part(const char* data, std::size_t size)
{
    Record& record = m_records.back();
    record.compressed += size;
    if (!record.zip64Local && record.compressed >= kMax32)
    {
        Fail(std::make_error_code(std::errc::file_too_large));
    }
    Put(data, size);
}

void ZipWriter::EndDeflated(std::uint32_t crc, std::uint64_t size)
{
    Record& record = m_records.back();
    if (!record.zip64Local && size >= kMax32)
    {
        Fail(std::make_error_code(std::errc::file_too_large));
    }
    record.crc = crc;
    record.size = size;
    Flush(); // the header may still be in the buffer
    std::string fields;
    Le(fields, crc, 4);
    std::uint64_t at = record.offset + 14;
    if (record.zip64Local)
    {
        at = record.offset + 30 + record.nameSize + 4;
        fields.clear();
        Le(fields, size, 8);
        Le(fields, record.compressed, 8);
        if (const std::error_code error =
                platform::WriteAllAt(m_file, fields.data(), fields.size(), at))
        {
            Fail(error);
        }
        fields.clear();
        Le(fields, crc, 4);
        at = record.offset + 14;
    }
    else
    {
        Le(fields, record.compressed, 4);
        Le(fields, size, 4);
    }
    if (const std::error_code error =
            platform::WriteAllAt(m_file, fields.data(), fields.size(), at))
    {
        Fail(error);
    }
}

void ZipWriter::Finish()
{
    const std::uint64_t start = m_written + m_buffer.size();
    std::string entry;
    for (const Record& record : m_records)
    {
        const bool bigSize = record.size >= kMax32;
        const bool bigCompressed = record.compressed >= kMax32;
        const bool bigOffset = record.offset >= kMax32;
        const std::uint64_t extra =
            (bigSize ? 8u : 0u) + (bigCompressed ? 8u : 0u) + (bigOffset ? 8u : 0u);
        const bool zip64 = extra > 0 || record.zip64Local;
        entry.clear();
        Le(entry, 0x02014b50, 4);
        Le(entry, zip64 ? kVersionZip64 : kVersion, 2); // made by MS-DOS: no Unix permissions
        Le(entry, zip64 ? kVersionZip64 : kVersion, 2);
        Le(entry, 0, 2);
        Le(entry, record.deflated ? kMethodDeflate : kMethodStore, 2);
        Le(entry, m_dosTime, 2);
        Le(entry, m_dosDate, 2);
        Le(entry, record.crc, 4);
        Le(entry, bigCompressed ? kMax32 : record.compressed, 4);
        Le(entry, bigSize ? kMax32 : record.size, 4);
        Le(entry, record.nameSize, 2);
        Le(entry, extra > 0 ? extra + 4 : 0u, 2);
        Le(entry, 0, 2); // comment
        Le(entry, 0, 2); // disk
        Le(entry, 0, 2); // internal attributes
        Le(entry, 0, 4); // external attributes
        Le(entry, bigOffset ? kMax32 : record.offset, 4);
        entry.append(m_names, record.nameAt, record.nameSize);
        if (extra > 0)
        {
            Le(entry, 0x0001, 2);
            Le(entry, extra, 2);
            if (bigSize)
            {
                Le(entry, record.size, 8);
            }
            if (bigCompressed)
            {
                Le(entry, record.compressed, 8);
            }
            if (bigOffset)
            {
                Le(entry, record.offset, 8);
            }
        }
        Put(entry.data(), entry.size());
    }
    const std::uint64_t end = m_written + m_buffer.size();
    const std::uint64_t count = m_records.size();
    const std::uint64_t size = end - start;
    const bool zip64 = count >= 0xFFFF || size >= kMax32 || start >= kMax32;
    entry.clear();
    if (zip64)
    {
        Le(entry, 0x06064b50, 4); // the Zip64 end of central directory record
        Le(entry, 44, 8);
        Le(entry, kVersionZip64, 2);
        Le(entry, kVersionZip64, 2);
        Le(entry, 0, 4);
        Le(entry, 0, 4);
        Le(entry, count, 8);
        Le(entry, count, 8);
        Le(entry, size, 8);
        Le(entry, start, 8);
        Le(entry, 0x07064b50, 4); // its locator
        Le(entry, 0, 4);
        Le(entry, end, 8);
        Le(entry, 1, 4);
    }
    Le(entry, 0x06054b50, 4);
    Le(entry, 0, 2);
    Le(entry, 0, 2);
    Le(entry, zip64 ? 0xFFFF : count, 2);
    Le(entry, zip64 ? 0xFFFF : count, 2);
    Le(entry, zip64 ? kMax32 : size, 4);
    Le(entry, zip64 ? kMax32 : start, 4);
    Le(entry, 0, 2); // comment
    Put(entry.data(), entry.size());
    Flush();
}

} // namespace velloc::epub
