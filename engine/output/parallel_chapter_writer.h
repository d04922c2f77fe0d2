// Chapter files written by worker threads while the novel is still being scanned. Chapters go
// to the workers in turn, so the system's work of creating, filling and closing files runs on
// both cores; each chapter's bytes reach its file in order. Work is handed over in batches whose
// memory goes back and forth between the threads: once the first batches have grown, queueing a
// chapter costs the scanning thread no allocation, and the workers free none of its memory while
// the run goes on (what a worker allocates for itself, it frees itself).
#pragma once

#include "engine/io/block_pool.h"
#include "engine/io/file_error.h"
#include "engine/output/chapter_folder.h"
#include "engine/output/chapter_writer.h"
#include "engine/scan/chapter_sink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace velloc
{

// Chapters in number order, as a queue whose memory is kept: the entries and the characters of
// their names each live in one buffer that is compacted in place, never freed, so that once the
// queue has grown to its longest, a chapter allocates nothing here, however long its name.
class RecentChapters
{
public:
    struct Entry
    {
        std::int64_t number = 0;
        std::u16string_view name; // empty: the chapter's file could not be created
        bool replacing = false;   // the file takes the place of an older one when complete
    };
    bool empty() const { return m_head == m_end; }
    std::size_t size() const { return m_end - m_head; }
    Entry operator[](std::size_t i) const;
    Entry front() const { return (*this)[0]; }
    void Push(std::int64_t number, std::u16string_view name, bool replacing = false);
    void PopFront();

private:
    struct Slot
    {
        std::int64_t number = 0;
        std::size_t nameAt = 0; // in m_names
        std::size_t nameSize = 0;
        bool replacing = false;
    };
    std::vector<Slot> m_slots; // [m_head, m_end) are queued; the others are spare room
    std::size_t m_head = 0;
    std::size_t m_end = 0;
    std::u16string m_names; // the queued names, in order, from m_slots[m_head].nameAt on
};

class ParallelChapterWriter
{
public:
    // The files are created in `folder`, which outlives the writer. `workers` threads are
    // started; when the system will not start them all, the writer goes on with those it has,
    // and with none it writes on the calling thread.
    explicit ParallelChapterWriter(const ChapterFolder& folder, std::size_t workers = 2);
    // Stops the workers once they have finished what they were handed; what was queued but
    // not handed over is dropped (the run is being abandoned). Errors are swallowed.
    ~ParallelChapterWriter();
    ParallelChapterWriter(const ParallelChapterWriter&) = delete;
    ParallelChapterWriter& operator=(const ParallelChapterWriter&) = delete;

    // The bytes written from now on belong to chapter `number`, the file `name` in the folder,
    // whose heading starts at `offset` in the novel. Its file is created by a worker; one that
    // cannot be created is counted.
    void StartChapter(std::int64_t number, std::u16string_view name, std::uint64_t offset);

    // Bytes of the current chapter; `block` keeps them alive until written. With
    // `convertLineEnds`, every LF not preceded by CR (`previous` is the byte before data[0])
    // goes out as CR LF; without, the bytes go out as they are.
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous);
    // Bytes in static storage, as they are.
    void WriteStatic(const unsigned char* data, std::size_t size);

    // Hands what has been queued to the workers (the scan does it once a block).
    void Flush();

    // A worker has failed: nothing more will be written and the run should stop.
    bool Failed() const { return m_failed.load(std::memory_order_relaxed); }

    // Waits until everything queued is written and the files are closed, and tells what became
    // of the chapters. When a worker failed, `failure` receives the lowest-numbered chapter that
    // failed, and the files of later chapters are removed: the run stops at the failing
    // chapter, and a later file that the other worker had begun would otherwise stay behind cut
    // short, with no message naming it. With `keepBelow` above 0, the files of chapter
    // `keepBelow` and later are removed too (a cancelled run). A chapter whose name was taken
    // before the run is never removed: when it was not complete its temporary file goes, and
    // the older file stays as it was.
    ChapterTally Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                        std::int64_t keepBelow = 0);

    // The chapter in progress will not be complete (the scan met a read error): Finish keeps
    // what it holds of it under its own name, but never lets it replace an older file.
    void CutShort() { m_cutShort = true; }

    // Stops the workers once they have finished what they were handed and lets go of every
    // block the writer still holds. Allocates nothing; idempotent.
    void Stop() noexcept;

    std::size_t workers() const { return m_workers.size(); }

private:
    struct Command
    {
        enum class Kind
        {
            Open,
            Write,
        } kind = Kind::Write;
        std::int64_t number = 0;
        std::uint64_t offset = 0;
        // Open: the file name, as units [nameAt, nameAt + nameSize) of the batch's names.
        std::size_t nameAt = 0;
        std::size_t nameSize = 0;
        BlockRef block;
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        bool convertLineEnds = false;
        unsigned char previous = 0;
    };

    struct Batch
    {
        std::vector<Command> commands;
        std::u16string names;
        bool empty() const { return commands.empty(); }
        void clear()
        {
            commands.clear();
            names.clear();
        }
        // Moves the commands of `other` to the end of this batch; `other` is left empty.
        void Take(Batch& other);
        void swap(Batch& other) noexcept
        {
            commands.swap(other.commands);
            names.swap(other.names);
        }
    };

    struct Worker
    {
        std::thread thread; // not joinable: this worker's work is done on the scanning thread
        std::mutex mutex;
        std::condition_variable wake;  // the inbox has work, or the worker is to stop
        std::condition_variable taken; // the worker has taken its inbox
        Batch inbox;       // handed over, not yet taken by the worker; guarded by `mutex`
        bool stop = false; // guarded by `mutex`: end once the inbox is done
        Batch pending;     // queued by the scanning thread, not yet handed over
        // The worker's own, then read after it has ended.
        ChapterTextWriter writer;
        std::int64_t current = 0; // the chapter being written
        std::uint64_t currentOffset = 0;
        bool discarding = true; // no chapter, or its file could not be created
        std::int64_t written = 0;
        std::int64_t lostSettled = 0; // lost chapters below every worker's current number
        std::int64_t firstLostNumber = 0;
        std::u16string firstLostPath;
        std::error_code firstLost;
        std::exception_ptr error;
        std::int64_t errorNumber = 0;
        std::uint64_t errorOffset = 0;
        bool errorDiskFull = false;
        // The number of the chapter being written (0 before the first); every earlier chapter
        // of this worker has been closed without error.
        std::atomic<std::int64_t> currentNumber{0};
        // Chapters of this worker from the lowest current number of all workers on: those that a
        // failure of a lower-numbered chapter could still make void or leave unreported.
        RecentChapters recent;
    };

    void Run(Worker& worker);
    // A run cut short: a worker's last chapter is closed when it is complete, and otherwise
    // given up (its temporary removed, an older file of its name kept).
    void SettleLastFiles(std::int64_t keepBelow);
    // What Finish tells of the lowest-numbered chapter that failed.
    static WriteFailure FailureOf(const Worker& failed, std::int64_t lostBefore,
                                  const ChapterTally& tally);
    void Carry(Worker& worker, const Command& command, std::u16string_view names);
    void Open(Worker& worker, const Command& command, std::u16string_view names);
    void CloseLast(Worker& worker) noexcept;
    void Fail(Worker& worker, std::exception_ptr error, bool diskFull) noexcept;
    void DoInline(Worker& worker);
    void HandOver(Worker& worker);
    std::int64_t LowestCurrentNumber() const;

    const ChapterFolder& m_folder;
    std::vector<std::unique_ptr<Worker>> m_workers;
    Worker* m_current = nullptr;
    std::size_t m_next = 0;
    std::atomic<bool> m_failed{false};
    bool m_stopped = false;
    // The run has come to its end: each worker's last chapter is complete and is closed as the
    // others were. Otherwise the last files stay open for Finish to close or give up.
    bool m_complete = false;
    bool m_cutShort = false;
};

} // namespace velloc
