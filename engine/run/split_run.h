// One whole split run: checks the settings, cuts the novel into chapter files and reports.
#pragma once

#include "engine/run/run_host.h"
#include "engine/run/split_settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velloc
{

enum class SplitStatus
{
    Refused,           // a setting was refused; nothing was touched
    SourceNotOpened,   // the novel could not be opened; no folder was made
    FolderUnusable,    // the output folder could not be made; nothing was written
    Completed,         // every chapter file was written
    CompletedWithLoss, // some chapter files could not be created (their numbers are gaps)
    NoChapter,         // no heading line was found: no chapter file was written
    Cancelled,         // the host cancelled: the chapters finished before are kept
    Unconverted,       // written, but some characters could not be converted to the target
};

// What a run did, for callers that need more than the messages (the command line's exit status,
// tests). The messages themselves have already gone to the host.
struct SplitOutcome
{
    SplitStatus status = SplitStatus::Refused;
    std::u16string outputFolder;      // empty unless the run got past opening the source
    std::int64_t chaptersFound = 0;   // heading lines recognised
    std::int64_t chaptersWritten = 0; // chapter files created and written (front matter too)
    // Chapters that look wrong, as the chapter list flags them; 0 unless the run ended
    // Completed, CompletedWithLoss or Unconverted.
    std::int64_t suspects = 0;
    bool frontKept = false;        // the front matter was written as chapter 0
    std::u16string bookPath;       // the EPUB book written; empty: none
    std::int64_t bookReplaced = 0; // characters that could not go into the book as they are
    std::int64_t linesBeforeFirstHeading = 0; // lines written nowhere because no chapter had begun
    // Chapter files of an earlier split: left in the folder, or removed first when `cleaned`.
    std::int64_t leftovers = 0;
    bool cleaned = false;
    bool cleanRefused = false; // asked to clean, but the output folder's name is a link
    SourceEncoding encodingRead = SourceEncoding::Gbk; // never Auto: what auto decided
    // When GBK was read, no heading was found and the novel looks like another encoding: that
    // encoding (the window offers a second run in it, the command line names the option).
    std::optional<SourceEncoding> looksLike;
    std::int64_t badBytes = 0;         // bytes that make no character of encodingRead
    std::int64_t firstBadByteLine = 0; // the line of the first, from 1
    // With a target encoding: characters written as the replacement, and where the first is.
    std::int64_t unconverted = 0;
    std::u16string firstUnconvertedFile; // the chapter file's name
    std::int64_t firstUnconvertedLine = 0;
    // With --auto-headings: how the headings were decided (the completion message's line);
    // empty otherwise.
    std::u16string headingDecision;
    // When no heading was found and lines of a heading form are there: which, and the options
    // that would find them (the command line prints it on standard error); empty otherwise.
    std::u16string suggestion;
    // The same finding in parts, for a host that words its own offer: the form's name
    // (“第…回”) and its lines; empty and 0 when `suggestion` is empty.
    std::u16string suggestedForm;
    std::int64_t suggestedLines = 0;
};

// Runs one split. Messages go to `host`; a read, write or close failure of the system leaves the
// run as a velloc::FileError after the files written so far have been closed and kept.
SplitOutcome RunSplit(const SplitSettings& settings, RunHost& host);
SplitOutcome RunSplit(const SplitSettings& settings, const SplitOptions& options, RunHost& host);

} // namespace velloc
