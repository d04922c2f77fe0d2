// A ZIP archive written front to back into one file: each entry's local header and data as they
// come, the central directory at the end. Zip64 records appear only where a size, an offset or
// the number of entries needs them. Per entry it keeps a few numbers and the name, so that a
// book of many thousand pages stays small in memory.
#pragma once

#include "engine/io/platform_file.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>

namespace velloc::epub
{

class ZipWriter
{
public:
    // Writes into `file` (empty, open for writing, owned by the caller), from its start; a
    // failure throws a FileError naming `path`. Every entry carries the time `modified`.
    ZipWriter(platform::FileHandle file, std::u16string path, std::time_t modified);

    // An entry stored as it is, with no extra field (the mimetype of an EPUB).
    void AddStored(std::string_view name, std::string_view data);

    // An entry of `size` bytes whose crc is `crc`, given already deflated.
    void AddDeflated(std::string_view name, std::string_view deflated, std::uint32_t crc,
                     std::uint64_t size);

    // An entry whose size is known only at its end: BeginDeflated, Part with the deflated bytes
    // as often as needed, EndDeflated. Its header is written before the data and completed
    // afterwards. With `mayReach4GiB` the header carries Zip64 sizes; without, an entry that
    // reaches 4 GiB throws a FileError of file_too_large.
    void BeginDeflated(std::string_view name, bool mayReach4GiB);
    void Part(const char* data, std::size_t size);
    void EndDeflated(std::uint32_t crc, std::uint64_t size);

    // The central directory and the end records; then everything is written to the file.
    void Finish();

private:
    struct Record
    {
        std::uint64_t offset = 0; // of the local header
        std::uint64_t compressed = 0;
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
        std::uint32_t nameSize = 0;
        std::uint64_t nameAt = 0; // in m_names
        bool deflated = false;
        bool zip64Local = false; // the local header has a Zip64 extra field
    };

    void LocalHeader(Record& record, std::string_view name);
    void Put(const void* data, std::size_t size);
    void Flush();
    [[noreturn]] void Fail(std::error_code error) const;

    platform::FileHandle m_file;
    std::u16string m_path;
    std::uint16_t m_dosTime = 0;
    std::uint16_t m_dosDate = 0;
    std::uint64_t m_written = 0; // bytes in the file
    std::string m_buffer;        // bytes after them, not yet written
    std::deque<Record> m_records;
    std::string m_names;
};

} // namespace velloc::epub
