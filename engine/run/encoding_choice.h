// Which encoding a run reads the open novel in, and the byte order mark it starts with: one
// answer for a split and for the chapter list, so that the list is what the split writes.
#pragma once

#include "engine/io/chapter_text_io.h"
#include "engine/run/split_settings.h"
#include "engine/text/encoding_detection.h"

#include <string_view>
#include <vector>

namespace velloc
{

struct EncodingChoice
{
    SourceEncoding encoding = SourceEncoding::Gbk; // never Auto
    bool detected = false;                         // auto decided
    DetectionBasis basis = DetectionBasis::NothingToTell;
    TargetEncoding target = TargetEncoding::Same;
};

// Ranks the encodings of the open novel, feeding the detector block by block for as long as
// it wants more (the whole novel when it is valid UTF-8).
std::vector<EncodingCandidate> DetectIn(ChapterTextReader& reader);

// The encoding asked for, or with Auto the detector's first candidate.
EncodingChoice ChooseEncoding(ChapterTextReader& reader, SourceEncoding asked,
                              TargetEncoding target);

// The byte order mark of `encoding` that the open novel starts with (static storage); empty
// when it starts with none.
std::string_view MarkAtStart(ChapterTextReader& reader, SourceEncoding encoding);

} // namespace velloc
