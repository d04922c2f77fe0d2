// The check of a novel's bytes, and the line of a byte.
#include "engine/scan/byte_check.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velloc
{
namespace
{

// Decoded in pieces this large: the check's memory stays small whatever the block size.
constexpr std::size_t kPiece = std::size_t{64} << 10;
constexpr std::size_t kMostCarried = 8; // longer than any open character

} // namespace

ByteCheck::ByteCheck(const Decoder& decoder, std::uint64_t offset)
    : m_decoder(decoder), m_offset(offset), m_piece(new unsigned char[kPiece + kMostCarried]),
      m_units(new char16_t[kPiece + kMostCarried])
{
}

void ByteCheck::Feed(const unsigned char* bytes, std::size_t size, bool atEnd)
{
    do
    {
        const std::size_t take = std::min(size, kPiece);
        std::memcpy(m_piece.get() + m_carried, bytes, take);
        bytes += take;
        size -= take;
        DecodePiece(m_carried + take, atEnd && size == 0);
    } while (size > 0);
}

void ByteCheck::DecodePiece(std::size_t size, bool atEnd)
{
    const std::size_t open = atEnd ? 0 : std::min(m_decoder.OpenTail(m_piece.get(), size), size);
    DecodeReport report;
    m_decoder.Decode(m_piece.get(), size - open, m_units.get(), &report);
    if (report.escaped > 0)
    {
        if (m_badBytes == 0)
        {
            m_firstBadByte = m_offset + report.firstEscaped;
        }
        m_badBytes += report.escaped;
    }
    std::memmove(m_piece.get(), m_piece.get() + (size - open), open);
    m_carried = open;
    m_offset += size - open;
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
