// The decoders of the encodings.
#include "engine/text/encodings.h"

namespace velloc
{

const Decoder& DecoderFor(SourceEncoding encoding)
{
    switch (encoding)
    {
    case SourceEncoding::Gb18030:
        return Gb18030Decoder();
    case SourceEncoding::Big5:
        return Big5Decoder();
    case SourceEncoding::Utf8:
        return Utf8Decoder();
    case SourceEncoding::Utf16Le:
        return Utf16LeDecoder();
    case SourceEncoding::Utf16Be:
        return Utf16BeDecoder();
    // Gbk and Auto leave the switch, as would a value outside the enum, and all get the code page
    // 936 decoder.
    case SourceEncoding::Gbk:
    case SourceEncoding::Auto:
        break;
    }
    return Cp936Decoder();
}

} // namespace velloc
