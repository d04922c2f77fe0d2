// The line loop of a run: every line of the novel to the chapter file it belongs to.
#pragma once

#include "engine/heading/heading_classifier.h"
#include "engine/io/novel_reader.h"
#include "engine/scan/chapter_sink.h"
#include "engine/scan/scan_host.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velloc
{

struct LineLoopResult
{
    ChapterTally chapters;
    std::int64_t linesBeforeFirstHeading = 0;
    bool cancelled = false;   // the host cancelled; the chapter in progress was not kept
    bool frontKept = false;   // the lines before the first heading went to chapter 0
    std::int64_t volumes = 0; // volume headings found
    // With ScanOptions::countBadBytes: the bytes that make no character, and where the first is.
    std::uint64_t badBytes = 0;
    std::uint64_t firstBadByte = 0;
    ConversionLoss unconverted; // with ScanOptions::target
};

// How a scan reads the novel beyond its decoder.
struct ScanOptions
{
    // The mark the novel starts with (in static storage; empty when none): the scan begins
    // after it, it belongs to no line, and every chapter starts with it.
    std::string_view byteOrderMark;
    // Count the bytes that make no character (on the read-ahead thread, as blocks come in).
    bool countBadBytes = false;
    // Convert every chapter into this encoding (SplitLinesByBytes only); null: the novel's
    // own bytes. The byte order mark is then not written; `targetMark` is, in its place.
    const Decoder* target = nullptr;
    std::string_view targetMark;
    std::u16string_view replacement = u"?"; // what a lost character becomes
    // Not null: the lines before the first heading become chapter 0, named by this title.
    const std::u16string* frontTitle = nullptr;
};

inline constexpr std::size_t kDefaultBlockSize = std::size_t{1024} << 10;
// The same scan into any sink: the chapters, their headings and bytes go to `sink`, which
// decides what becomes of them. A failure of the sink leaves as its exception.
LineLoopResult ScanChapters(ChapterTextReader& reader, HeadingClassifier& classifier,
                            ChapterSink& sink, ScanHost& host,
                            std::size_t blockSize = kDefaultBlockSize,
                            const ScanOptions& scan = {});

// Where a scan starts: at the novel's beginning, or, to write on after a full disk, at the
// heading of a chapter with the number it had.
struct ScanStart
{
    std::uint64_t offset = 0;
    std::int64_t firstNumber = 1;
    ScanOptions scan;
    std::int64_t firstLine = 1; // of the line at `offset`: the heading filter goes by lines
};

// The scan from `start` into `sink`. A failure of the sink is left in `failure`, and then
// `failedLine` is set to the line of the failing chapter's heading (when the scan saw it).
LineLoopResult ScanFrom(ChapterTextReader& reader, HeadingClassifier& classifier, ChapterSink& sink,
                        ScanHost& host, std::size_t blockSize, const ScanStart& start,
                        std::optional<WriteFailure>& failure, std::int64_t& failedLine);

// Throws the file error (or other failure) that stopped a run, with the chapters lost before it
// named.
[[noreturn]] void RethrowWriteFailure(const WriteFailure& failure, std::int64_t lostBefore,
                                      const std::u16string& firstLostPath,
                                      std::error_code firstLost);

} // namespace velloc
