// The heading rule and corrections of a run, made from its settings and options, with the
// refusals of options that cannot work: the same for a split and for a chapter list.
#pragma once

#include "engine/heading/heading_classifier.h"
#include "engine/heading/heading_corrections.h"
#include "engine/heading/heading_pattern.h"
#include "engine/heading/heading_rule.h"
#include "engine/io/novel_reader.h"
#include "engine/run/run_host.h"
#include "engine/run/split_settings.h"

#include <memory>
#include <optional>
#include <string_view>

namespace velloc
{

struct HeadingSetup
{
    // The settings' keyword pieces, for the sentence test: the keyword rule's own when it is
    // the rule (a keyword text may be large: it is held once), stable when the setup moves.
    const HeadingPattern& keywords() const { return *keywordPattern; }

    std::unique_ptr<HeadingRule> rule;               // never null
    std::unique_ptr<HeadingCorrections> corrections; // null when the options correct nothing
    std::u16string note; // a line for the completion message (rules of the file skipped); or empty

    const HeadingPattern* keywordPattern = nullptr;
    std::unique_ptr<HeadingPattern> ownKeywords; // when the keyword rule is not the rule
};

// The settings' checks of the design, then the options': an expression that does not compile,
// a rules file that cannot be read or holds no such rule, a line number below 1. Each refusal
// goes to `host` as a Refusal; nothing then.
//
// Which rule: an expression (--rule) or the rules of a rules file replace the keywords as the
// test of a heading; with sections, section lines are headings too. The length limit bounds
// the candidates of every rule.
std::optional<HeadingSetup> PrepareHeadings(const SplitSettings& settings,
                                            const SplitOptions& options, RunHost& host);

// The lines of the novel, counted as the scan counts them in its encoding: from `start` (after
// the byte order mark, which is no line), at the line feed `lineFeed` (in UTF-16 a unit at an
// even offset, so that the byte 0x0A of another character ends no line), a last line without
// one when it holds a byte (in the byte encodings, other than a final 0x1A, which the scan
// drops). Reads the novel once, before the run: a run that corrects lines by number must know,
// before it writes anything, that they are in the novel. False, after a Refusal to `host`, when
// a line of `options.notHeadingLines` is past the end. A read error leaves as a FileError.
bool CheckNotHeadingLines(ChapterTextReader& reader, std::string_view lineFeed, std::uint64_t start,
                          const SplitSettings& settings, const SplitOptions& options,
                          RunHost& host);

// What a run adds to its completion message about lines its rule could not decide; empty when
// there were none.
std::u16string UndecidedText(const HeadingClassifier::Undecided& undecided);

} // namespace velloc
