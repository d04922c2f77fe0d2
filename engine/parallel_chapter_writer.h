// Chapter files written by worker threads while the novel is still being scanned. Chapters go
// to the workers in turn, so the system's work of creating, filling and closing files runs on
// both cores; each chapter's bytes reach its file in order. Work is handed over in batches whose
// memory goes back and forth between the threads: once the first batches have grown, queueing a
// chapter costs the scanning thread no allocation, and the workers free none of its memory while
// the run goes on (what a worker allocates for itself, it frees itself).
#pragma once

#include "engine/block_pool.h"
#include "engine/chapter_folder.h"
#include "engine/chapter_text_io.h"
#include "engine/file_error.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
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

// What became of the chapters of a run.
struct ChapterTally
{
    std::int64_t found = 0;         // heading lines recognised
    std::int64_t written = 0;       // chapter files created
    std::u16string firstFailedPath; // the lowest-numbered chapter file that could not be created
    std::error_code firstFailure;
    std::int64_t failed() const { return found - written; }
};

class ParallelChapterWriter
{
public:
    // The files are created in `folder`, which outlives the writer.
    explicit ParallelChapterWriter(const ChapterFolder& folder, std::size_t workers = 2);
    // Lets the workers finish what they were given and stops them; errors are swallowed (the
    // run is being abandoned for another one).
    ~ParallelChapterWriter();
    ParallelChapterWriter(const ParallelChapterWriter&) = delete;
    ParallelChapterWriter& operator=(const ParallelChapterWriter&) = delete;

    // The bytes written from now on belong to chapter `number`, the file `name` in the folder.
    // Its file is created by a worker; one that cannot be created is counted.
    void StartChapter(std::int64_t number, std::u16string_view name);

    // Bytes of the current chapter; `block` keeps them alive until written. With
    // `convertLineEnds`, every LF not preceded by CR (`previous` is the byte before data[0])
    // goes out as CR LF; without, the bytes go out as they are.
    void Write(const BlockRef& block, const unsigned char* data, std::size_t size,
               bool convertLineEnds, unsigned char previous);
    // Bytes in static storage, as they are.
    void WriteStatic(const unsigned char* data, std::size_t size);

    // Hands what has been queued to the workers (the scan does it once a block).
    void Flush();

    // A worker has met a file error: nothing more will be written and the run should stop.
    bool Failed() const { return m_failed.load(std::memory_order_relaxed); }

    // Waits until everything queued is written and the files are closed. Throws the file error
    // of the lowest-numbered chapter that met one, after removing the files of later chapters:
    // the run stops at the failing chapter, and a later file that the other worker had begun
    // would otherwise stay behind cut short, with no message naming it. With `keepBelow` above
    // 0, the files of chapter `keepBelow` and later are removed too (a cancelled run).
    ChapterTally Finish(std::int64_t found, std::int64_t keepBelow = 0);

private:
    struct Command
    {
        enum class Kind
        {
            Open,
            Write,
            Finish
        } kind = Kind::Write;
        std::int64_t number = 0;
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
        std::thread thread;
        std::mutex mutex;
        std::condition_variable wake;  // the inbox has work
        std::condition_variable taken; // the worker has taken its inbox
        Batch inbox;   // handed over, not yet taken by the worker; guarded by `mutex`
        Batch pending; // queued by the scanning thread, not yet handed over
        // Results, read after the thread has ended.
        std::int64_t written = 0;
        std::int64_t firstLostNumber = 0;
        std::u16string firstLostPath;
        std::error_code firstLost;
        std::int64_t errorNumber = 0;
        std::optional<FileError> error;
        // The number of the chapter being written (0 before the first); every earlier chapter
        // of this worker has been closed without error.
        std::atomic<std::int64_t> currentNumber{0};
        // Files this worker created that a failure of a lower-numbered chapter could still
        // make void: those from the lowest current number of all workers on, by name.
        std::deque<std::pair<std::int64_t, std::u16string>> created;
    };

    void Run(Worker& worker);
    void Carry(Worker& worker, ChapterTextWriter& writer, const Command& command,
               std::u16string_view names, std::int64_t& current, bool& discarding);
    void HandOver(Worker& worker);
    void Stop() noexcept;
    std::int64_t LowestCurrentNumber() const;

    const ChapterFolder& m_folder;
    std::vector<std::unique_ptr<Worker>> m_workers;
    Worker* m_current = nullptr;
    std::size_t m_next = 0;
    std::atomic<bool> m_failed{false};
    bool m_stopped = false;
};

} // namespace velloc
