// The second look at a line too long for the scanner's block: read again from the file in
// chunks, decoded, and handed to the classifier piece by piece.
#pragma once

#include "engine/heading/heading_classifier.h"
#include "engine/io/novel_reader.h"

#include <cstdint>

namespace velloc
{

// Whether the line that starts at `offset` in the novel (line number `line`, from 1) is a
// heading, read in chunks up to its line end (or the end of the file) or until the classifier
// has seen enough to know it is too long. On true, classifier.lineStart() holds its first units
// and classifier.kind() its kind. Memory stays bounded whatever the line's length.
bool IsLongLineHeading(ChapterTextReader& reader, std::uint64_t offset,
                       HeadingClassifier& classifier, std::int64_t line);

} // namespace velloc
