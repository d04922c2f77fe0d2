// Opening a novel for a scan: the steps a split and the chapter list share, in one place and one
// order (the refusals of the settings and options, opening the novel, its encoding and mark, the
// check of the --not-heading lines in that encoding, the heading test, the front matter's title,
// the widths of the numbers), so that the list reads the novel exactly as the split does.
#pragma once

#include "engine/heading/heading_classifier.h"
#include "engine/heading/heading_pattern.h"
#include "engine/heading/volume_heading_rule.h"
#include "engine/io/novel_reader.h"
#include "engine/output/txt_layout.h"
#include "engine/run/encoding_choice.h"
#include "engine/run/heading_decision.h"
#include "engine/run/heading_setup.h"
#include "engine/run/run_host.h"
#include "engine/run/split_run.h"
#include "engine/run/split_settings.h"
#include "engine/scan/line_loop.h"

#include <memory>
#include <optional>
#include <string>

namespace velloc
{

// The settings and options checked, before the novel is opened.
struct ScanPlan
{
    HeadingSetup headings;
    HeadingPattern volumePattern; // no pieces: no volumes
};

// The refusals of the settings and the options that shape the scan (PrepareHeadings', volume
// keywords without a piece, a padding width out of range); each goes to `host`, nothing then.
std::optional<ScanPlan> PlanScan(const SplitSettings& settings, const SplitOptions& options,
                                 RunHost& host);

// A novel open for a scan, with everything the scan reads it by. Not movable: the classifier
// refers to the rules and the scan options to the title.
class OpenNovel
{
public:
    explicit OpenNovel(ScanPlan scanPlan) : plan(std::move(scanPlan)) {}
    OpenNovel(const OpenNovel&) = delete;
    OpenNovel& operator=(const OpenNovel&) = delete;

    ChapterTextReader reader;
    EncodingChoice choice;
    ScanPlan plan;
    std::optional<VolumeHeadingRule> volumeRule; // with volume keywords
    std::optional<HeadingClassifier> classifier; // once the encoding is chosen
    std::u16string frontTitle;                   // with --keep-front
    // With --auto-headings: what the novel's lines decided, and the filter of its lines.
    std::optional<HeadingDecision> decision;
    std::unique_ptr<HeadingFilter> decidedLines;
    // The byte order mark, whether bad bytes are counted (CountsBadBytes), the front matter's
    // title with --keep-front and the output encoding with its mark and replacement; the rest
    // is the caller's. With an output encoding the
    // chapters go through a ConvertingSink made of these.
    ScanOptions scan;

    const Decoder& decoder() const { return classifier->decoder(); }
    const HeadingPattern& keywords() const { return plan.headings.keywords(); }
};

struct OpenedNovel
{
    std::unique_ptr<OpenNovel> novel;          // null after a refusal or a failure
    SplitStatus status = SplitStatus::Refused; // SourceNotOpened when it could not be opened
};

// How a novel's encoding is found: chosen from options (probing as far as `probe` says), or
// `known` from an earlier reading of the same novel.
struct EncodingSource
{
    EncodingProbe probe = EncodingProbe::WholeNovel;
    const EncodingChoice* known = nullptr;
};

// Opens the novel of `settings` (a failure is reported to `host`), chooses its encoding and
// mark, then checks the --not-heading lines as the scan counts lines in that encoding, and
// makes the heading test. A read error leaves as a FileError.
OpenedNovel OpenNovelForScan(ScanPlan plan, const SplitSettings& settings,
                             const SplitOptions& options, RunHost& host,
                             EncodingSource encoding = {});

// The widths of the numbers in the names: given, or the digits of the largest number, found by
// a first scan that writes nothing. False when that scan was cancelled.
bool NamingOf(const SplitOptions& options, OpenNovel& novel, RunHost& host, TxtNaming& naming);

} // namespace velloc
