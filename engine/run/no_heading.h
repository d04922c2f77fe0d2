// What a run that found no heading goes on to say, the split and the chapter list alike: the
// encoding a novel read as GBK looks like, and the heading form whose lines are in it.
#pragma once

#include "engine/run/open_novel.h"
#include "engine/run/run_host.h"
#include "engine/scan/line_loop.h"
#include "engine/text/encoding_guess.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velloc
{

struct NoHeadingFindings
{
    // Read as GBK by the user's word (not by auto's): what the detector's ranking puts first,
    // and the encoding to offer for a second reading (none for GBK and for UTF-32).
    EncodingGuess guess = EncodingGuess::Gbk;
    std::optional<SourceEncoding> looksLike;
    // Unless the scan was cancelled: the form that would find headings, as SuggestionText and
    // SuggestedForm say it, and its lines; empty and 0 when there is none.
    std::u16string suggestion;
    std::u16string suggestedForm;
    std::int64_t suggestedLines = 0;
};

// Looks again at the open novel when `scanned` found no heading (nothing to find otherwise):
// the encoding first, then, unless the scan was cancelled, the heading forms (the decision of
// --auto-headings when there is one, or a pass over the novel with headings up to twice
// `headingLimit` long, which `host` may cancel).
NoHeadingFindings LookWhyNoHeading(OpenNovel& novel, const LineLoopResult& scanned,
                                   std::int32_t headingLimit, RunHost& host);

// The message's first lines after a run without a heading: that none was found, and the
// encoding the novel looks like.
std::u16string NoHeadingText(const NoHeadingFindings& findings);

} // namespace velloc
