// Whether a heading line reads like a sentence of the story rather than a heading: dialogue
// ("你看到第三章了吗？"), narration ("他翻到第十二章，停住了。"), or the keyword inside a longer
// word (第三章节, 第三回合).
#pragma once

#include "engine/heading/heading_pattern.h"

#include <string_view>

namespace velloc
{

// True when the line, without its surrounding spaces, ends in 。！？… ! ? or a closing quote
// (」 ” ’ 』), starts with an opening quote (「 “ ‘), has the first keyword piece further than
// eight units from its start, or has a keyword piece that ends in 章 回 or 节 run on into a longer
// word (章节 章程 回合 回答 节目 节课). `keywords` may be empty: only the punctuation then counts.
bool ReadsLikeSentence(std::u16string_view line, const HeadingPattern& keywords);

} // namespace velloc
