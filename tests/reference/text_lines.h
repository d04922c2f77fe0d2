// Whole decoded lines in and out of the engine's reader and writer: the plain way of reading and
// writing the novel's text, which the byte loop is checked against. It holds each line whole, so
// it is for tests, fuzzers and benchmarks, never for a run.
#pragma once

#include "engine/io/novel_reader.h"
#include "engine/output/chapter_writer.h"

#include <string>
#include <string_view>

namespace velloc::reference
{

// The next line without its line end, decoded from code page 936. False when no line is left.
// The reader's rules hold: CR LF counts as LF, a lone CR stays, a final 0x1A is no text.
bool ReadDecodedLine(ChapterTextReader& reader, std::u16string& line);

// Appends `text` to the writer in code page 936, each LF as CR LF. A unit that the code page
// cannot represent stops the write there with a FileError (the units before it are kept).
void WriteEncodedText(ChapterTextWriter& writer, std::u16string_view text);

} // namespace velloc::reference
