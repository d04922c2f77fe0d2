// The chapters a split would write, with the lines that look wrong flagged, written nowhere:
// the command line's --list and the window's preview. It is the same scan as a split, so the
// list is exactly what a split with the same settings and options would write.
#pragma once

#include "engine/output/chapter_list_sink.h"
#include "engine/run/chapter_flags.h"
#include "engine/run/run_host.h"
#include "engine/run/split_run.h"
#include "engine/run/split_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloc
{

// Why a chapter looks wrong; a chapter may carry several. Each has a short code and a Chinese
// explanation (SuspectCode, SuspectExplanation).
enum SuspectFlag : std::uint32_t
{
    kSuspectNone = 0,
    kSuspectNumberGap = 1u << 0,     // the chapter number skips ahead
    kSuspectNumberRepeat = 1u << 1,  // the same number as the chapter before
    kSuspectNumberBack = 1u << 2,    // a smaller number than the chapter before
    kSuspectSentence = 1u << 3,      // the heading reads like a sentence or dialogue
    kSuspectRepeatedTitle = 1u << 4, // the same heading as the chapter right before
    kSuspectContents = 1u << 5,      // one of a run of headings with (almost) no text between
    kSuspectTiny = 1u << 6,          // far smaller than the other chapters
    kSuspectHuge = 1u << 7,          // far larger than the other chapters
};

struct ChapterListing
{
    SplitStatus status = SplitStatus::Refused; // Completed when the novel was read to its end
    ChapterRows rows;                          // in number order
    std::int64_t suspects = 0;                 // rows with any flag
    // With --auto-headings: the decision, as the summary says it; empty otherwise.
    std::u16string headingDecision;
    // When no heading was found: the form that would find some, as a split says it.
    std::u16string suggestion;
    std::u16string suggestedForm; // as a split's outcome has them
    std::int64_t suggestedLines = 0;
    // With no heading found in a novel read as GBK: the encoding it looks like, as a split's
    // outcome has it (the list's message says so too).
    std::optional<SourceEncoding> looksLike;
    // With ListKeeps::Judgements: what the suspects analysis kept of each row with a heading
    // (every row but the front matter's), in row order, what FlagsWithout judges the rows again
    // by; empty otherwise.
    std::vector<SuspectChapter> judged;
    std::vector<KeptHeading> headings;
};

// What a list keeps beside its rows: the rows alone (the command line's list), or also what
// FlagsWithout needs to flag them again after corrections (a preview whose flags follow its
// ticks; it costs the heading's text and about 40 bytes more a chapter).
enum class ListKeeps
{
    Rows,
    Judgements,
};

// Reads the novel once and lists its chapters; refusals and failures go to `host` as in a split,
// nothing is written and no folder is made.
ChapterListing ListChapters(const SplitSettings& settings, const SplitOptions& options,
                            RunHost& host, ListKeeps keeps = ListKeeps::Rows);

// The flags the rows of `listing` will have in a split of the same novel with the heading lines
// of the rows marked in `ordinary` (one mark a row) made ordinary text, as that split flags them:
// each row that remains is judged against the heading that remains before it, with the text of
// the ordinary ones after it (their heading lines and bodies) as its own. A row made ordinary
// text, and the front matter, carry none.
std::vector<std::uint32_t> FlagsWithout(const ChapterListing& listing,
                                        const std::vector<bool>& ordinary);

// The number as the file's name writes it (with the leading zeros of --pad), and the title with
// the volume's folder and a separator before it when there is one: how people are shown a row.
// A row without a file shows its number in plain decimal.
std::u16string NumberInName(const ChapterRow& row);
std::u16string TitleInFolder(const ChapterRow& row);

// The short code of one flag ("gap", "repeat", …) and its explanation in Chinese.
std::u16string_view SuspectCode(SuspectFlag flag);
std::u16string_view SuspectExplanation(SuspectFlag flag);

} // namespace velloc
