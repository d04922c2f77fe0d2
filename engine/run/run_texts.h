// The lines a split's completion message and the chapter list's summary share, and the tally
// of bad bytes they come from.
#pragma once

#include "engine/run/encoding_choice.h"
#include "engine/run/open_novel.h"
#include "engine/scan/line_loop.h"

#include <cstdint>
#include <string>

namespace velloc
{

// The bytes a scan found that make no character of the encoding read, and the line (from 1) of
// the first; 0 and 0 when it found none.
struct BadBytes
{
    std::int64_t count = 0;
    std::int64_t firstLine = 0;
};

// Reads the open novel up to the first bad byte `scanned` found, for its line.
BadBytes BadBytesOf(OpenNovel& novel, const LineLoopResult& scanned);

// How the novel was read (ReadAsText) and the bad bytes in it.
std::u16string EncodingLines(const EncodingChoice& choice, const BadBytes& bad);

// The lines that end the message: the heading lines left undecided, and the note of the heading
// set-up (PrepareHeadings').
std::u16string ClosingNotes(const OpenNovel& novel);

} // namespace velloc
