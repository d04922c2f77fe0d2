// The line loop of a run: every line of the novel to the chapter file it belongs to.
#pragma once

#include "engine/heading/heading_classifier.h"
#include "engine/io/novel_reader.h"
#include "engine/output/chapter_sink.h"
#include "engine/output/converting_sink.h"
#include "engine/output/txt_folder_sink.h"
#include "engine/scan/scan_host.h"

#include <cstdint>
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

// Reads the novel in blocks, copies body lines as bytes (each line end written as CR LF) and
// decodes only lines short enough to be headings; chapter files are written by worker threads
// while the scan goes on. Memory stays bounded whatever the novel's size or line lengths.
// `blockSize` is the unit of reading; it shows in no result (the tests vary it). `host` hears of
// the progress once a block and may cancel there.
//
// Line ends are those of the classifier's decoder: in UTF-16 a line feed is the unit 0x000A at
// an even offset from the novel's start, and every line end is written as CR LF in that
// encoding. A 0x1A at the very end is dropped as an end mark in the byte encodings only; in
// UTF-16 no editor writes one, and the unit 0x001A is text like any other.
inline constexpr std::size_t kDefaultBlockSize = std::size_t{1024} << 10;
LineLoopResult SplitLinesByBytes(ChapterTextReader& reader, HeadingClassifier& classifier,
                                 const std::u16string& outputFolder, ScanHost& host,
                                 std::size_t blockSize = kDefaultBlockSize,
                                 const ScanOptions& scan = {});

// What a split into the output folder writes beyond the plain chapter files.
struct FolderSplitOptions
{
    TxtNaming naming;
    // Not null: the same chapters go to this sink too (a book).
    ChapterSink* alsoTo = nullptr;
    // Not null: what the split makes in the folder is recorded there.
    FolderJournal* journal = nullptr;
    // Not null: each volume's sub-folder is cleaned of the chapter files it holds from before
    // when the run first uses it, and their count added here.
    std::int64_t* cleanedInVolumes = nullptr;
    // Not null: a sink that writes nothing and never fails sees the same chapters, in the
    // novel's own bytes (the suspects' view). Unlike a book it goes on into a scan that writes
    // on after a full disk, which starts again at a chapter it has seen.
    ChapterSink* watch = nullptr;
    ScanOptions scan;
};
LineLoopResult SplitLinesByBytes(ChapterTextReader& reader, HeadingClassifier& classifier,
                                 const std::u16string& outputFolder, ScanHost& host,
                                 const FolderSplitOptions& options,
                                 std::size_t blockSize = kDefaultBlockSize);

// The same scan into any sink: the chapters, their headings and bytes go to `sink`, which
// decides what becomes of them. A failure of the sink leaves as its exception.
LineLoopResult ScanChapters(ChapterTextReader& reader, HeadingClassifier& classifier,
                            ChapterSink& sink, ScanHost& host,
                            std::size_t blockSize = kDefaultBlockSize,
                            const ScanOptions& scan = {});

} // namespace velloc
