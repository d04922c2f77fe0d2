// The line loop of a run: every line of the novel to the chapter file it belongs to.
#pragma once

#include "engine/chapter_files.h"
#include "engine/chapter_text_io.h"
#include "engine/heading_classifier.h"

#include <cstdint>

namespace velloc
{

// Copies body lines as bytes (each line end written as CR LF) and decodes only lines short
// enough to be headings. Returns the number of lines that came before the first heading.
std::int64_t SplitLinesByBytes(ChapterTextReader& reader, HeadingClassifier& classifier,
                               ChapterFiles& chapters);

// The reference loop: every line decoded, tested and encoded back.
std::int64_t SplitLinesByDecoding(ChapterTextReader& reader, HeadingClassifier& classifier,
                                  ChapterFiles& chapters);

} // namespace velloc
