// The table of pair forms, made from the decoder and the target's encoder.
#include "engine/text/pair_forms.h"

#include "engine/text/byte_escape.h"

#include <string>

namespace velloc
{

// Runs every lead and trail pair through the source decoder and encodes the single unit it yields
// with the target; any failure leaves that entry 0.
std::unique_ptr<std::uint32_t[]> PairForms(const Decoder& source, const Decoder& target,
                                           bool (*keeps)(char16_t unit))
{
    // Decoders are matched by address, so only the shared instances these functions return count
    // as pair sources.
    const bool pairSource =
        &source == &Cp936Decoder() || &source == &Gb18030Decoder() || &source == &Big5Decoder();
    const bool asciiTarget = target.LineFeed() == "\n"; // UTF-8 and the byte encodings
    if (!pairSource || !asciiTarget)
    {
        return nullptr;
    }
    // The () zeroes every entry, so a skipped pair reads as 0, no form.
    std::unique_ptr<std::uint32_t[]> forms(new std::uint32_t[kPairCount]());
    std::string bytes;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    {
        for (unsigned trail = kPairTrailFirst; trail < kPairTrailFirst + kPairTrailCount; ++trail)
        {
            const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(trail)};
            char16_t units[2];
            if (source.Decode(pair, 2, units) != 1 || IsByteEscape(units[0]) ||
                (units[0] >= 0xD800 && units[0] <= 0xDFFF) ||
                (keeps != nullptr && !keeps(units[0])))
            {
                continue;
            }
            // Encode appends, so each pair starts from empty.
            bytes.clear();
            if (!target.Encode(std::u16string_view(units, 1), bytes) || bytes.size() > 3)
            {
                continue; // lost or four bytes long: the general way counts and writes it
            }
            // Example: bytes E4 B8 AD give 0x03ADB8E4, with count 3 on top and the first byte
            // lowest.
            std::uint32_t form = static_cast<std::uint32_t>(bytes.size()) << 24;
            for (std::size_t k = 0; k < bytes.size(); ++k)
            {
                form |= std::uint32_t{static_cast<unsigned char>(bytes[k])} << (8 * k);
            }
            // One row per lead and one column per trail: lead 0x82 with trail 0x41 lands at 1 *
            // 191 + 1 = 192.
            forms[(lead - 0x81) * kPairTrailCount + (trail - kPairTrailFirst)] = form;
        }
    }
    return forms;
}

} // namespace velloc
