// Reading the detector's first candidate as a hint for a novel read as GBK.
#include "engine/text/encoding_guess.h"

namespace velloc
{

EncodingGuess GuessOtherEncoding(const EncodingCandidate& best)
{
    if (best.basis == DetectionBasis::Utf32Mark)
    {
        return EncodingGuess::Utf32;
    }
    if (best.encoding == SourceEncoding::Utf8)
    {
        return EncodingGuess::Utf8;
    }
    if (best.encoding == SourceEncoding::Utf16Le || best.encoding == SourceEncoding::Utf16Be)
    {
        return EncodingGuess::Utf16;
    }
    // A ranking never holds Auto.
    return best.encoding == SourceEncoding::Gbk ? EncodingGuess::Gbk : EncodingGuess::Other;
}

} // namespace velloc
