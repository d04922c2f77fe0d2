// The line loop of a run: every line of the novel to the chapter file it belongs to.
#pragma once

#include "engine/heading/heading_classifier.h"
#include "engine/io/chapter_text_io.h"
#include "engine/output/chapter_sink.h"
#include "engine/output/txt_folder_sink.h"
#include "engine/run/run_host.h"

#include <cstdint>
#include <string>

namespace velloc
{

struct LineLoopResult
{
    ChapterTally chapters;
    std::int64_t linesBeforeFirstHeading = 0;
    bool cancelled = false;   // the host cancelled; the chapter in progress was not kept
    bool frontKept = false;   // the lines before the first heading went to chapter 0
    std::int64_t volumes = 0; // volume headings found
};

// Reads the novel in blocks, copies body lines as bytes (each line end written as CR LF) and
// decodes only lines short enough to be headings; chapter files are written by worker threads
// while the scan goes on. Memory stays bounded whatever the novel's size or line lengths.
// `blockSize` is the unit of reading; it shows in no result (the tests vary it). `host` hears of
// the progress once a block and may cancel there.
inline constexpr std::size_t kDefaultBlockSize = std::size_t{1024} << 10;
LineLoopResult SplitLinesByBytes(ChapterTextReader& reader, HeadingClassifier& classifier,
                                 const std::u16string& outputFolder, RunHost& host,
                                 std::size_t blockSize = kDefaultBlockSize);

// What a split into the output folder writes beyond the plain chapter files.
struct FolderSplitOptions
{
    TxtNaming naming;
    // Not null: the lines before the first heading become chapter 0, named by this title.
    const std::u16string* frontTitle = nullptr;
    // Not null: the same chapters go to this sink too (a book).
    ChapterSink* alsoTo = nullptr;
};
LineLoopResult SplitLinesByBytes(ChapterTextReader& reader, HeadingClassifier& classifier,
                                 const std::u16string& outputFolder, RunHost& host,
                                 const FolderSplitOptions& options,
                                 std::size_t blockSize = kDefaultBlockSize);

// The same scan into any sink: the chapters, their headings and bytes go to `sink`, which
// decides what becomes of them. A failure of the sink leaves as its exception.
LineLoopResult ScanChapters(ChapterTextReader& reader, HeadingClassifier& classifier,
                            ChapterSink& sink, RunHost& host,
                            std::size_t blockSize = kDefaultBlockSize,
                            const std::u16string* frontTitle = nullptr);

// The reference loop: every line decoded, tested and encoded back, on the calling thread.
LineLoopResult SplitLinesByDecoding(ChapterTextReader& reader, HeadingClassifier& classifier,
                                    const std::u16string& outputFolder);

} // namespace velloc
