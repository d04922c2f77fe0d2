// The encodings Velloc reads novels in and writes chapter files in, and their decoders.
#pragma once

#include "engine/text/decoder.h"

namespace velloc
{

// The encodings a novel is read in. Gbk is code page 936, the design's encoding.
enum class SourceEncoding
{
    Gbk,
    Gb18030,
    Big5, // code page 950
    Utf8,
    Utf16Le,
    Utf16Be,
    Auto, // decided from the novel's bytes
};

// The encodings chapter files are written in. Same writes the novel's own bytes.
enum class TargetEncoding
{
    Same,
    Gbk,
    Gb18030,
    Big5,
    Utf8,
    Utf16Le,
    Utf16Be,
};

// The decoder of an encoding; Auto has none of its own (the run decides first).
const Decoder& DecoderFor(SourceEncoding encoding);

} // namespace velloc
