// The check of a novel's bytes, and the line of a byte.
#include "engine/scan/byte_check.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velloc
{
namespace
{

// Longer than any character left open plus the bytes that may finish it.
constexpr std::size_t kMostCarried = 16;
// Lines are counted in pieces this large.
constexpr std::size_t kPiece = std::size_t{64} << 10;

} // namespace

ByteCheck::ByteCheck(const Decoder& decoder, std::uint64_t offset)
    : m_decoder(decoder), m_offset(offset), m_piece(new unsigned char[kMostCarried])
{
}

void ByteCheck::Feed(const unsigned char* bytes, std::size_t size, bool atEnd)
{
    // The character the last bytes fed left open, finished with the first of these.
    if (m_carried > 0)
    {
        const std::size_t take = std::min(size, kMostCarried - m_carried);
        if (take > 0)
        {
            std::memcpy(m_piece.get() + m_carried, bytes, take);
        }
        const std::size_t joined = m_carried + take;
        const bool last = atEnd && take == size;
        const std::size_t whole =
            joined - (last ? 0 : std::min(m_decoder.OpenTail(m_piece.get(), joined), joined));
        if (whole < m_carried)
        {
            // Still open: the few bytes fed all belong to it.
            m_carried = joined;
            return;
        }
        CheckWhole(m_piece.get(), whole);
        bytes += whole - m_carried;
        size -= whole - m_carried;
        m_carried = 0;
    }
    // The rest straight from the block; what its end leaves open waits for the next bytes.
    const std::size_t open = atEnd ? 0 : std::min(m_decoder.OpenTail(bytes, size), size);
    CheckWhole(bytes, size - open);
    if (open > 0)
    {
        std::memcpy(m_piece.get(), bytes + (size - open), open);
    }
    m_carried = open;
}

void ByteCheck::CheckWhole(const unsigned char* bytes, std::size_t size)
{
    DecodeReport report;
    m_decoder.Check(bytes, size, report);
    if (report.escaped > 0)
    {
        if (m_badBytes == 0)
        {
            m_firstBadByte = m_offset + report.firstEscaped;
        }
        m_badBytes += report.escaped;
    }
    m_offset += size;
}

std::int64_t LineOfOffset(ChapterTextReader& reader, std::string_view lineFeed, std::uint64_t start,
                          std::uint64_t offset)
{
    std::vector<unsigned char> block(kPiece);
    std::int64_t line = 1;
    std::uint64_t at = start;
    const std::size_t width = lineFeed.size();
    while (at < offset)
    {
        // Whole units in UTF-16: pieces are even and start at even offsets from `start`.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, offset - at));
        const std::size_t got = reader.ReadAt(at, block.data(), want);
        if (got == 0)
        {
            break;
        }
        if (width == 1)
        {
            line += std::count(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got),
                               static_cast<unsigned char>('\n'));
        }
        else
        {
            for (std::size_t i = 0; i + width <= got; i += width)
            {
                line += std::memcmp(block.data() + i, lineFeed.data(), width) == 0 ? 1 : 0;
            }
        }
        at += got;
    }
    return line;
}

} // namespace velloc
