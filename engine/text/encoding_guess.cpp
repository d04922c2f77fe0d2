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
    switch (best.encoding)
    {
    case SourceEncoding::Utf8:
        return EncodingGuess::Utf8;
    case SourceEncoding::Utf16Le:
    case SourceEncoding::Utf16Be:
        return EncodingGuess::Utf16;
    case SourceEncoding::Gb18030:
    case SourceEncoding::Big5:
        return EncodingGuess::Other;
    case SourceEncoding::Gbk:
    case SourceEncoding::Auto:
        break;
    }
    return EncodingGuess::Gbk;
}

} // namespace velloc
