// The title that names the front matter's file: its first line with text, read before the scan.
#pragma once

#include "engine/heading/heading_classifier.h"
#include "engine/io/novel_reader.h"
#include "engine/text/decoder.h"

#include <string>
#include <string_view>

namespace velloc
{

// The title of the front matter when no line names it.
inline constexpr std::u16string_view kFrontMatterTitle = u"前言";

// The first line of the novel's first 64 KiB that holds more than white space (U+0020, tab,
// U+3000), decoded and trimmed, if it comes before the first heading (a heading line the
// classifier's filter drops is no heading); kFrontMatterTitle
// otherwise. Reads by position: the reader's other users are not disturbed.
std::u16string FrontMatterTitle(ChapterTextReader& reader, HeadingClassifier& classifier,
                                const Decoder& decoder);

} // namespace velloc
