// A ZIP archive written front to back into one file: each entry's local header and data as they
// come, the central directory at the end. Zip64 records appear only where a size, an offset or
// the number of entries needs them. Per entry it keeps 16 bytes and what its name does not
// share with the name before (a page's "OEBPS/text/p00012.xhtml" keeps about 8), so that a book
// of many thousand pages stays small in memory.
#pragma once

#include "engine/io/platform_file.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

    // The central directory and the end records; then everything is written to the file. Kept as
    // one function on purpose: it lays the records out in the order the format gives them, the
    // Zip64 ones only where a size or count needs them.
    void Finish();

private:
    // 16 bytes an entry: its compressed size is where the next entry (or the central directory)
    // starts less its own start and header, and its name is kept in m_names as the bytes it
    // shares with the name before it and the rest.
    struct Record
    {
        std::uint64_t offset : 62; // of the local header
        std::uint64_t deflated : 1;
        std::uint64_t zip64Local : 1; // the local header has a Zip64 extra field
        std::uint32_t crc = 0;
        std::uint32_t size = 0; // kMax32: at least that, the size is in m_bigSizes
    };
    static_assert(sizeof(Record) == 16);

    // Starts an entry: its record, its name kept and its local header written, with `size`,
    // `compressed` and `crc` as the header has them first.
    void LocalHeader(std::string_view name, bool deflated, bool zip64Local, std::uint32_t crc,
                     std::uint64_t size, std::uint64_t compressed);
    void KeepName(std::string_view name);
    void SetSize(std::uint64_t size);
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
    std::vector<std::pair<std::size_t, std::uint64_t>> m_bigSizes; // record, size; in order
    // The names, each as the count of bytes it shares with the name before (a byte), the size
    // of the rest (a varint) and the rest, in chunks that never move (nor are copied as they
    // grow).
    std::vector<std::string> m_names;
    std::string m_lastName;         // the name of the last entry
    std::uint64_t m_compressed = 0; // of the last entry, so far
};

} // namespace velloc::epub
