// The heading form decided from the novel (--auto-headings): one pass over the novel collects
// every line that has a heading form (heading/heading_form.h), and the form whose lines read as
// a novel's headings wins: numbered 1, 2, 3 … in sequence, chapters of plausible sizes, not a
// contents page (a run of "headings" with one-line chapters, repeated later). Where the novel
// mixes forms (Letter and Chapter, 第…回 with 楔子 and 尾声), the others that are in sequence
// too, and the section words in their places, join it.
#pragma once

#include "engine/heading/heading_classifier.h"
#include "engine/io/novel_reader.h"
#include "engine/run/run_host.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

// A line of the novel with a heading form, as the pass found it.
struct FormLine
{
    std::int64_t line = 0;      // from 1
    std::uint64_t offset = 0;   // of the line's start, in bytes
    std::int64_t number = -1;   // -1: none, or a numeral that does not read
    std::uint16_t form = 0;     // HeadingFormKey::Packed
    std::uint16_t units = 0;    // the line without its surrounding spaces, at most 65535
    std::uint16_t rawUnits = 0; // the whole line
    bool sentence = false;      // reads like a sentence of the story (its punctuation)
};

struct HeadingDecision
{
    bool decided = false;
    std::vector<std::uint16_t> forms;     // the chosen forms, the main one first, sections last
    std::vector<std::int64_t> lines;      // the heading lines, sorted
    std::vector<std::uint16_t> lineForms; // the form of each of `lines`
    // Heading lines whose chapters are about twice their neighbours and hold a line of a
    // chosen form's family that is no heading (out of sequence, too long, in other digits):
    // where a heading was likely missed. Sorted.
    std::vector<std::int64_t> missedInside;
    // The main form's headings: how many, how many of them in sequence, their first and last
    // numbers.
    std::int64_t mainHeadings = 0;
    std::int64_t inSequence = 0;
    std::int64_t firstNumber = 0;
    std::int64_t lastNumber = 0;
    std::int64_t longestUnits = 0; // of the heading lines, whole
    // The form with most lines in sequence, decided or not, and that count: what a run that
    // found no heading suggests.
    std::uint16_t bestForm = 0;
    std::int64_t bestCount = 0;
};

// A line of a chosen numbered form is a heading even when it is longer than the heading limit,
// when it is in sequence, up to this many units.
inline constexpr std::int32_t kLongHeadingUnits = 120;

// The decision over the lines of the pass, in the order of the novel. `shortUnits`: lines of
// at most this many units are headings of a chosen form wherever they stand outside a contents
// page; longer ones only in sequence.
HeadingDecision DecideHeadings(const std::vector<FormLine>& lines, std::int64_t shortUnits);

// The pass: reads the novel once from `start` in `decoder`'s encoding (the host may cancel; the
// decision is then empty) and decides. A read error leaves as a FileError. Memory stays bounded:
// a form with more lines than any novel has headings stops being counted.
HeadingDecision FindHeadingForm(ChapterTextReader& reader, const Decoder& decoder,
                                std::string_view byteOrderMark, std::int64_t shortUnits,
                                RunHost& host);

// The form of the heading at `line`, by its name (第…回); empty when the decision holds no such
// line.
std::u16string FormOfLine(const HeadingDecision& decision, std::int64_t line);

// What the completion message and the list say of a decision: 按“第…回”识别章节标题（…）.
std::u16string DecisionText(const HeadingDecision& decision);

// The forms of a decision by their names, “第…回”、“楔子”.
std::u16string DecisionForms(const HeadingDecision& decision);

// The line a run that found no heading adds when some form would have found some; empty when
// none would.
std::u16string SuggestionText(const HeadingDecision& decision);

// The form that line names, by its name in quotes (“第…回”); empty when it names none.
std::u16string SuggestedForm(const HeadingDecision& decision);

} // namespace velloc
