// The ZIP format as APPNOTE 6.3 has it: local headers, the central directory, Zip64 where needed.
#include "engine/output/epub/zip_writer.h"

#include "engine/io/file_error.h"
#include "engine/output/epub/crc32.h"

#include <algorithm>
#include <cstring>

namespace velloc::epub
{
namespace
{

// Bytes gather in the buffer up to 256 KiB before a write; Put sends a larger block straight to
// the file after flushing, so the order of bytes in the file is kept.
constexpr std::size_t kWriteBuffer = std::size_t{256} << 10;
// A 32-bit size or offset field holds this value when the real value sits in a Zip64 extra field.
// So any value of at least 0xFFFFFFFF, not only larger ones, goes to Zip64.
constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
constexpr std::size_t kNameChunk = std::size_t{64} << 10;
// An offset is masked to 62 bits to fit Record::offset.
constexpr std::uint64_t kOffsetBits = (std::uint64_t{1} << 62) - 1;
constexpr std::uint16_t kMethodStore = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kVersion = 20;      // deflate
constexpr std::uint16_t kVersionZip64 = 45; // Zip64 records

// Writes the low `bytes` bytes of `value`, least significant first: 0x04034b50 with 4 gives 50 4b
// 03 04.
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
    // localtime may give null. Then `parts` stays zeroed, its year reads as 1900, and the default
    // date below is taken.
    if (const std::tm* local = std::localtime(&modified))
    {
        parts = *local;
    }
    const int year = parts.tm_year + 1900;
    if (year >= 1980 && year <= 2107)
    {
        // Years since 1980 go in bits 9-15, the month (1-12) in bits 5-8 and the day in bits 0-4.
        // The seconds are halved, so 59 seconds is stored as 29.
        m_dosDate = static_cast<std::uint16_t>((year - 1980) << 9 | (parts.tm_mon + 1) << 5 |
                                               parts.tm_mday);
        m_dosTime =
            static_cast<std::uint16_t>(parts.tm_hour << 11 | parts.tm_min << 5 | parts.tm_sec / 2);
    }
    else
    {
        // Out of range, the date is month 1, day 1 of 1980 and the time stays 0.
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
    // Once a block no longer fits, the buffer is flushed first, so bytes reach the file in the
    // order they were put.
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

void ZipWriter::KeepName(std::string_view name)
{
    std::size_t shared = 0;
    // The shared count is kept in one byte, so it is capped at 255.
    const auto common = std::min<std::size_t>({name.size(), m_lastName.size(), 255});
    while (shared < common && name[shared] == m_lastName[shared])
    {
        ++shared;
    }
    // The most an entry can take is one shared-count byte, up to 10 varint bytes for a 64-bit
    // length, and the rest. A chunk is reserved for that, so appending never reallocates it and a
    // name never spans two chunks.
    const std::size_t most = 1 + 10 + name.size() - shared;
    if (m_names.empty() || m_names.back().size() + most > m_names.back().capacity())
    {
        m_names.emplace_back();
        m_names.back().reserve(std::max(kNameChunk, most));
    }
    std::string& names = m_names.back();
    names += static_cast<char>(shared);
    std::size_t rest = name.size() - shared;
    do
    {
        // The rest's length is written 7 bits a byte, low bits first, with the high bit set while
        // more bytes follow: 300 gives 0xAC 0x02. After "OEBPS/text/p00011.xhtml",
        // "OEBPS/text/p00012.xhtml" keeps 16, 7 and "2.xhtml", 9 bytes in all.
        names += static_cast<char>((rest & 0x7F) | (rest > 0x7F ? 0x80 : 0));
        rest >>= 7;
    } while (rest > 0);
    names.append(name.substr(shared));
    m_lastName.assign(name);
}

void ZipWriter::SetSize(std::uint64_t size)
{
    Record& record = m_records.back();
    // A size too big for the record keeps kMax32 there, and the real size goes to m_bigSizes
    // beside the record's index. Indices are appended in order, so Finish can walk them with one
    // cursor.
    if (size >= kMax32)
    {
        record.size = static_cast<std::uint32_t>(kMax32);
        m_bigSizes.emplace_back(m_records.size() - 1, size);
    }
    else
    {
        record.size = static_cast<std::uint32_t>(size);
    }
}

void ZipWriter::LocalHeader(std::string_view name, bool deflated, bool zip64Local,
                            std::uint32_t crc, std::uint64_t size, std::uint64_t compressed)
{
    Record record;
    // Bytes in the file plus bytes buffered give where this header starts.
    record.offset = (m_written + m_buffer.size()) & kOffsetBits; // no file reaches 2^62
    record.deflated = deflated ? 1 : 0;
    record.zip64Local = zip64Local ? 1 : 0;
    record.crc = crc;
    m_records.push_back(record);
    SetSize(size);
    KeepName(name);
    m_compressed = compressed;
    std::string header;
    Le(header, 0x04034b50, 4);
    Le(header, zip64Local ? kVersionZip64 : kVersion, 2);
    // No data descriptor is used. A header written before its data is completed in place by
    // EndDeflated.
    Le(header, 0, 2); // flags: none (the names are ASCII)
    Le(header, deflated ? kMethodDeflate : kMethodStore, 2);
    Le(header, m_dosTime, 2);
    Le(header, m_dosDate, 2);
    Le(header, crc, 4);
    // With a Zip64 local header, both 32-bit sizes hold kMax32 and the real ones follow in the
    // 0x0001 extra field: size, then compressed, 16 bytes plus a 4-byte tag and length.
    Le(header, zip64Local ? kMax32 : compressed, 4);
    Le(header, zip64Local ? kMax32 : size, 4);
    Le(header, name.size(), 2);
    // The extra field's length of 20 is the same amount that Finish subtracts when it derives the
    // compressed size.
    Le(header, zip64Local ? 20 : 0, 2);
    header += name;
    if (zip64Local)
    {
        Le(header, 0x0001, 2);
        Le(header, 16, 2);
        Le(header, size, 8);
        Le(header, compressed, 8);
    }
    Put(header.data(), header.size());
}

void ZipWriter::AddStored(std::string_view name, std::string_view data)
{
    // A stored entry's compressed size equals its size.
    LocalHeader(name, false, data.size() >= kMax32,
                Crc32(reinterpret_cast<const unsigned char*>(data.data()), data.size()),
                data.size(), data.size());
    Put(data.data(), data.size());
}

void ZipWriter::AddDeflated(std::string_view name, std::string_view deflated, std::uint32_t crc,
                            std::uint64_t size)
{
    LocalHeader(name, true, size >= kMax32 || deflated.size() >= kMax32, crc, size,
                deflated.size());
    Put(deflated.data(), deflated.size());
}

void ZipWriter::BeginDeflated(std::string_view name, bool mayReach4GiB)
{
    // The crc and sizes start as 0 and are written over by EndDeflated.
    LocalHeader(name, true, mayReach4GiB, 0, 0, 0);
}

void ZipWriter::Part(const char* data, std::size_t size)
{
    m_compressed += size;
    // Without a Zip64 extra field, the header's 32-bit compressed size could not hold the total,
    // so the entry fails as soon as it reaches 4 GiB.
    if (m_records.back().zip64Local == 0 && m_compressed >= kMax32)
    {
        Fail(std::make_error_code(std::errc::file_too_large));
    }
    Put(data, size);
}

void ZipWriter::EndDeflated(std::uint32_t crc, std::uint64_t size)
{
    Record& record = m_records.back();
    const bool zip64Local = record.zip64Local != 0;
    if (!zip64Local && size >= kMax32)
    {
        Fail(std::make_error_code(std::errc::file_too_large));
    }
    record.crc = crc;
    SetSize(size);
    const std::uint64_t offset = record.offset;
    // WriteAllAt patches bytes in the file, so the header must have left the buffer first.
    Flush(); // the header may still be in the buffer
    std::string fields;
    Le(fields, crc, 4);
    // Offset 14 in the local header is the crc, after the 4-byte signature and five 2-byte fields.
    // In the 32-bit case the crc, compressed size and size lie side by side and go in one 12-byte
    // write.
    std::uint64_t at = offset + 14;
    if (zip64Local)
    {
        // The Zip64 sizes lie after the 30-byte fixed header, the name (m_lastName is still this
        // entry's) and the extra field's 4-byte tag and length.
        at = offset + 30 + m_lastName.size() + 4;
        fields.clear();
        Le(fields, size, 8);
        Le(fields, m_compressed, 8);
        if (const std::error_code error =
                platform::WriteAllAt(m_file, fields.data(), fields.size(), at))
        {
            Fail(error);
        }
        fields.clear();
        Le(fields, crc, 4);
        at = offset + 14;
    }
    else
    {
        Le(fields, m_compressed, 4);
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
    // The central directory starts here, and it also ends the last entry's data.
    const std::uint64_t start = m_written + m_buffer.size();
    std::string entry;
    std::string name;
    std::size_t chunk = 0;
    std::size_t nameAt = 0;
    std::size_t big = 0;
    for (std::size_t i = 0; i < m_records.size(); ++i)
    {
        const Record& record = m_records[i];
        // The name: what it shares with the one before, then the rest.
        if (nameAt == m_names[chunk].size())
        {
            ++chunk;
            nameAt = 0;
        }
        const std::string& names = m_names[chunk];
        // Resizing to the shared count keeps that prefix of the previous name, and the rest is
        // appended after it.
        name.resize(static_cast<unsigned char>(names[nameAt++]));
        std::size_t rest = 0;
        for (int shift = 0;; shift += 7)
        {
            const auto byte = static_cast<unsigned char>(names[nameAt++]);
            rest |= std::size_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0)
            {
                break;
            }
        }
        name.append(names, nameAt, rest);
        nameAt += rest;
        std::uint64_t size = record.size;
        if (big < m_bigSizes.size() && m_bigSizes[big].first == i)
        {
            size = m_bigSizes[big++].second;
        }
        const bool zip64Local = record.zip64Local != 0;
        const std::uint64_t offset = record.offset;
        const std::uint64_t next = i + 1 < m_records.size() ? m_records[i + 1].offset : start;
        // The compressed size is derived from offsets. For example, an entry at 0 with an 8-byte
        // name and no extra field, followed by one at 1038, has 1038 - 0 - 30 - 8 = 1000 bytes.
        const std::uint64_t compressed = next - offset - 30 - name.size() - (zip64Local ? 20 : 0);
        const bool bigSize = size >= kMax32;
        const bool bigCompressed = compressed >= kMax32;
        const bool bigOffset = offset >= kMax32;
        const std::uint64_t extra =
            (bigSize ? 8u : 0u) + (bigCompressed ? 8u : 0u) + (bigOffset ? 8u : 0u);
        // An entry with a Zip64 local header is marked as needing version 4.5 even when its
        // central entry needs no extra field.
        const bool zip64 = extra > 0 || zip64Local;
        entry.clear();
        Le(entry, 0x02014b50, 4);
        Le(entry, zip64 ? kVersionZip64 : kVersion, 2); // made by MS-DOS: no Unix permissions
        Le(entry, zip64 ? kVersionZip64 : kVersion, 2);
        Le(entry, 0, 2);
        Le(entry, record.deflated != 0 ? kMethodDeflate : kMethodStore, 2);
        Le(entry, m_dosTime, 2);
        Le(entry, m_dosDate, 2);
        Le(entry, record.crc, 4);
        Le(entry, bigCompressed ? kMax32 : compressed, 4);
        Le(entry, bigSize ? kMax32 : size, 4);
        Le(entry, name.size(), 2);
        // The extra length counts the field's own 4-byte tag and length.
        Le(entry, extra > 0 ? extra + 4 : 0u, 2);
        Le(entry, 0, 2); // comment
        Le(entry, 0, 2); // disk
        Le(entry, 0, 2); // internal attributes
        Le(entry, 0, 4); // external attributes
        Le(entry, bigOffset ? kMax32 : offset, 4);
        entry += name;
        if (extra > 0)
        {
            Le(entry, 0x0001, 2);
            Le(entry, extra, 2);
            // Only the values that overflow appear, in the order size, compressed size, offset.
            if (bigSize)
            {
                Le(entry, size, 8);
            }
            if (bigCompressed)
            {
                Le(entry, compressed, 8);
            }
            if (bigOffset)
            {
                Le(entry, offset, 8);
            }
        }
        Put(entry.data(), entry.size());
    }
    const std::uint64_t end = m_written + m_buffer.size();
    const std::uint64_t count = m_records.size();
    const std::uint64_t size = end - start;
    // 0xFFFF itself is the marker for the 16-bit counts, so a count of 0xFFFF also needs Zip64.
    const bool zip64 = count >= 0xFFFF || size >= kMax32 || start >= kMax32;
    entry.clear();
    if (zip64)
    {
        Le(entry, 0x06064b50, 4); // the Zip64 end of central directory record
        // The record's size not counting its first 12 bytes: 56 - 12 = 44.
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
        // `end` is where the Zip64 end record itself starts, since it is written right after the
        // directory.
        Le(entry, end, 8);
        // One disk in all.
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
    // Nothing is written to the file until this flush, so the last entries and records may still
    // be buffered until then.
    Flush();
}

} // namespace velloc::epub
