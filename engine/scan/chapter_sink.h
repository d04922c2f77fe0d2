// Where the chapters of a scan go. The scanner finds the headings and the body bytes; a sink
// decides what becomes of them (a folder of txt files, a list of the chapters, later other
// formats), with its own naming and its own rules for failures.
#pragma once

#include "engine/heading/heading_rule.h"
#include "engine/io/block_pool.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velloc
{

// A heading line the scanner found, or the start of the front matter.
struct ChapterStart
{
    // Chapters: from 1 in the order of the chapter headings; 0 for the front matter (the lines
    // before the first heading, kept on request). Volumes: from 1 in the order of the volume
    // headings; the volume's bytes go on to its first chapter.
    std::int64_t number = 0;
    std::u16string_view heading; // the line's first units, at least 30 (all of a short line);
                                 // for front matter, the title to name it by
    std::int64_t line = 0;       // the heading's line number in the novel, from 1
    std::uint64_t offset = 0;    // where the heading line starts in the novel, in bytes
    HeadingKind kind = HeadingKind::Chapter; // Chapter or Volume
};

// What became of the chapters of a run.
struct ChapterTally
{
    std::int64_t found = 0;         // heading lines recognised
    std::int64_t written = 0;       // chapters the sink kept (files created)
    std::u16string firstFailedPath; // the lowest-numbered chapter that could not be kept
    std::error_code firstFailure;
    std::int64_t failed() const { return found - written; }
};

// Where a run stopped because the sink failed: the chapter, where its heading starts in the
// novel, and the exception that stopped it (a FileError, or anything else).
struct WriteFailure
{
    std::int64_t number = 0;
    std::uint64_t offset = 0;
    std::exception_ptr error;
    bool diskFull = false; // a FileError of cause DiskFull
    // The chapters before `number` that could not be kept.
    std::int64_t lostBefore = 0;
    std::u16string firstLostPath;
    std::error_code firstLost;
    // The failing chapter's file in the folder, when the run made it under its own name (a
    // file that was to replace an older one is gone already, the older one kept).
    std::u16string madeName;
};

class ChapterSink
{
public:
    virtual ~ChapterSink() = default;

    // The bytes from now on belong to the chapter `start` (its heading line comes first).
    virtual void StartChapter(const ChapterStart& start) = 0;

    // Bytes of the current chapter; `block` keeps them alive for as long as the sink holds the
    // reference. With `convertLineEnds`, every LF not preceded by CR (`previous` is the byte
    // before data[0]) stands for CR LF; without, the bytes are as they are to be written.
    virtual void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
                       bool convertLineEnds, unsigned char previous) = 0;
    // Bytes in static storage, as they are.
    virtual void WriteStatic(const unsigned char* data, std::size_t size) = 0;

    // Called once a block: work queued so far may go on.
    virtual void Flush() {}

    // The sink has failed: the scan should stop.
    virtual bool Failed() const { return false; }

    // The scan ended at an error before the end of the chapter in progress (a read error): its
    // file is not complete, so it may not take the place of an older file. Called before Finish.
    virtual void CutShort() {}

    // The scan is over, with `found` chapter headings (front matter and volumes not counted;
    // the tally counts the front matter among the chapters found). On a failure `failure` says
    // where; with `keepBelow` above 0 (a cancelled run) chapter `keepBelow` and later are dropped.
    virtual ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                                std::int64_t keepBelow) = 0;

    // Stops any work of the sink's own and lets go of every block it holds. Allocates
    // nothing; idempotent. The scan's owner calls it before the blocks go away.
    virtual void Stop() noexcept {}
};

// What a conversion could not keep: characters the target lacks and bytes that made no
// character of the source, each written as the target's replacement.
struct ConversionLoss
{
    std::uint64_t count = 0;
    std::u16string firstFile;   // the chapter file name of the first
    std::int64_t firstLine = 0; // its line in that file, from 1
};

} // namespace velloc
