// A second look at a novel read as GBK in which no heading was found: is it in another
// encoding? The detector's ranking answers; this says which kind of answer it is.
#pragma once

#include "engine/text/encoding_detection.h"

namespace velloc
{

enum class EncodingGuess
{
    Gbk,   // the ranking puts code page 936 first (or the novel is ASCII only)
    Utf8,  // UTF-8: a byte order mark over UTF-8, the whole novel valid, or its characters
    Utf16, // UTF-16 of either byte order: a byte order mark, or units that read as text
    Utf32, // a UTF-32 byte order mark, which no encoding of Velloc's reads
    Other, // another byte encoding of Chinese (GB18030, Big5), by its characters
};

// What the ranking's first candidate says of a novel read as GBK.
EncodingGuess GuessOtherEncoding(const EncodingCandidate& best);

} // namespace velloc
