// The check of bytes through Decode, for decoders without a reading of their own.
#include "engine/text/decoder.h"

#include <algorithm>

namespace velloc
{

void Decoder::Check(const unsigned char* bytes, std::size_t size, DecodeReport& report) const
{
    constexpr std::size_t kPiece = 4096;
    char16_t units[kPiece];
    std::size_t done = 0;
    while (done < size)
    {
        // Pieces end on whole characters: what the end of a piece leaves open goes to the next.
        std::size_t piece = std::min(kPiece, size - done);
        if (done + piece < size)
        {
            piece -= std::min(OpenTail(bytes + done, piece), piece - 1);
        }
        DecodeReport part;
        Decode(bytes + done, piece, units, &part);
        report.Add(part, done);
        done += piece;
    }
}

} // namespace velloc
