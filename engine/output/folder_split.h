// The split into a folder of txt files: the scan of the novel into the folder's sinks, and,
// when the disk fills up while two writers are at work, the scan again from the failing chapter.
#pragma once

#include "engine/output/txt_folder_sink.h"
#include "engine/scan/line_loop.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velloc
{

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

} // namespace velloc
