// A second look at a novel in which no heading was found: is it in another encoding?
#pragma once

#include "engine/io/chapter_text_io.h"

namespace velloc
{

enum class EncodingGuess
{
    Gbk,   // nothing speaks against code page 936
    Utf8,  // a UTF-8 byte order mark over UTF-8, or valid UTF-8 with non-ASCII text
    Utf16, // a UTF-16 byte order mark
    Utf32, // a UTF-32 byte order mark, which no encoding of Velloc's reads
};

// Looks at the start of the open novel (without moving the reader).
EncodingGuess GuessOtherEncoding(ChapterTextReader& reader);

} // namespace velloc
