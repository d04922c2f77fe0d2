// Counting the bytes of a novel that make no character of its encoding, block by block as the
// read-ahead fills them, so that the scan itself still copies bytes without decoding them.
#pragma once

#include "engine/io/novel_reader.h"
#include "engine/text/decoder.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace velloc
{

class ByteCheck
{
public:
    // `decoder` outlives the check; the first byte fed is at `offset` in the novel.
    ByteCheck(const Decoder& decoder, std::uint64_t offset);

    // The novel's next bytes; `atEnd` with the last of them.
    void Feed(const unsigned char* bytes, std::size_t size, bool atEnd);

    std::uint64_t badBytes() const { return m_badBytes; }
    std::uint64_t firstBadByte() const { return m_firstBadByte; } // offset in the novel

private:
    void CheckWhole(const unsigned char* bytes, std::size_t size); // whole characters only

    const Decoder& m_decoder;
    std::uint64_t m_offset;                   // of the next byte to check, in the novel
    std::unique_ptr<unsigned char[]> m_piece; // a character left open, and what may finish it
    std::size_t m_carried = 0;
    std::uint64_t m_badBytes = 0;
    std::uint64_t m_firstBadByte = 0;
};

// The number, from 1, of the line that holds the byte at `offset`, counting line feeds of
// `lineFeed` (whole units in UTF-16) from `start`. Reads the novel up to `offset` once more.
std::int64_t LineOfOffset(ChapterTextReader& reader, std::string_view lineFeed, std::uint64_t start,
                          std::uint64_t offset);

} // namespace velloc
