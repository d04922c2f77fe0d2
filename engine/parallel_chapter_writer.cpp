// The chapter writer threads.
#include "engine/parallel_chapter_writer.h"

#include "engine/platform_file.h"

#include <algorithm>

namespace velloc
{
namespace
{
// Bounds on the work queued for one worker, so that memory stays small however many chapters a
// block holds (a novel of nothing but heading lines has one per few bytes): the scanning thread
// hands its batch over at kHandOverAt commands, and waits while the worker has kInboxLimit or
// more still to take.
constexpr std::size_t kHandOverAt = 1024;
// A hand-over waits only while the inbox is at this limit and then appends a whole pending batch,
// so an inbox can reach about 4095 + 1024 commands.
constexpr std::size_t kInboxLimit = 4096;
} // namespace

void ParallelChapterWriter::Batch::Take(Batch& other)
{
    // Room first, growing as push_back would: once commands are being moved, nothing may throw
    // halfway.
    const std::size_t neededCommands = commands.size() + other.commands.size();
    if (neededCommands > commands.capacity())
    {
        commands.reserve(std::max(neededCommands, 2 * commands.capacity()));
    }
    const std::size_t neededUnits = names.size() + other.names.size();
    if (neededUnits > names.capacity())
    {
        names.reserve(std::max(neededUnits, 2 * names.capacity()));
    }
    const std::size_t base = names.size();
    names += other.names;
    for (Command& command : other.commands)
    {
        if (command.kind == Command::Kind::Open)
        {
            // Open commands find their names by offset, so they are rebased past this batch's
            // names: nameAt 5 after 30 existing units becomes 35.
            command.nameAt += base;
        }
        commands.push_back(std::move(command));
    }
    other.clear();
}

ParallelChapterWriter::ParallelChapterWriter(const ChapterFolder& folder, std::size_t workers)
    : m_folder(folder)
{
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i)
    {
        m_workers.push_back(std::make_unique<Worker>());
    }
    // Threads start only once every Worker exists, because each thread's LowestCurrentNumber reads
    // all of m_workers; the unique_ptrs keep each captured Worker in place.
    for (auto& worker : m_workers)
    {
        Worker* w = worker.get();
        w->thread = std::thread([this, w] { Run(*w); });
    }
}

ParallelChapterWriter::~ParallelChapterWriter()
{
    Stop();
}

void ParallelChapterWriter::StartChapter(std::int64_t number, std::u16string_view name)
{
    // Chapters go round the workers in turn: with two, the first and third chapter started go to
    // worker 0 and the second to worker 1; m_current keeps the following writes with that worker.
    m_current = m_workers[m_next].get();
    m_next = (m_next + 1) % m_workers.size();
    Batch& batch = m_current->pending;
    Command command;
    command.kind = Command::Kind::Open;
    command.number = number;
    command.nameAt = batch.names.size();
    command.nameSize = name.size();
    // The name is copied into the batch, so the caller's view need only last the call.
    batch.names += name;
    batch.commands.push_back(std::move(command));
    if (batch.commands.size() >= kHandOverAt)
    {
        HandOver(*m_current);
    }
}

void ParallelChapterWriter::Write(const BlockRef& block, const unsigned char* data,
                                  std::size_t size, bool convertLineEnds, unsigned char previous)
{
    // Bytes before any chapter have no file and are dropped; an empty write queues nothing.
    if (m_current == nullptr || size == 0)
    {
        return;
    }
    Command command;
    command.block = block;
    command.data = data;
    command.size = size;
    command.convertLineEnds = convertLineEnds;
    command.previous = previous;
    m_current->pending.commands.push_back(std::move(command));
    if (m_current->pending.commands.size() >= kHandOverAt)
    {
        HandOver(*m_current);
    }
}

void ParallelChapterWriter::WriteStatic(const unsigned char* data, std::size_t size)
{
    Write(BlockRef(), data, size, false, 0);
}

void ParallelChapterWriter::Flush()
{
    for (auto& worker : m_workers)
    {
        if (!worker->pending.empty())
        {
            HandOver(*worker);
        }
    }
}

void ParallelChapterWriter::HandOver(Worker& worker)
{
    {
        std::unique_lock<std::mutex> lock(worker.mutex);
        // Blocks the scanning thread while the worker still has kInboxLimit commands to take; the
        // worker signals taken each time it empties its inbox.
        worker.taken.wait(lock, [&] { return worker.inbox.commands.size() < kInboxLimit; });
        // An empty inbox is swapped rather than appended to, which hands its grown capacity back
        // to the scanning thread.
        if (worker.inbox.empty())
        {
            worker.inbox.swap(worker.pending); // pending gets the emptied batch back
        }
        else
        {
            worker.inbox.Take(worker.pending);
        }
    }
    worker.pending.clear();
    worker.wake.notify_one();
}

void ParallelChapterWriter::Stop() noexcept
{
    // Stop runs from Finish and again from the destructor; the flag makes the second call do
    // nothing.
    if (m_stopped)
    {
        return;
    }
    m_stopped = true;
    for (auto& worker : m_workers)
    {
        // Finish goes after everything already pending, so each worker carries the earlier
        // commands, closes its last file and returns before the join.
        Command finish;
        finish.kind = Command::Kind::Finish;
        worker->pending.commands.push_back(std::move(finish));
    }
    Flush();
    for (auto& worker : m_workers)
    {
        if (worker->thread.joinable())
        {
            worker->thread.join();
        }
    }
}

ChapterTally ParallelChapterWriter::Finish(std::int64_t found, std::int64_t keepBelow)
{
    // After the join the workers no longer change the results read below.
    Stop();
    ChapterTally tally;
    tally.found = found;
    std::int64_t lostNumber = 0;
    const Worker* failed = nullptr;
    for (const auto& worker : m_workers)
    {
        tally.written += worker->written;
        // Of the chapters whose files could not be created, the lowest-numbered one is reported.
        if (worker->firstLost && (lostNumber == 0 || worker->firstLostNumber < lostNumber))
        {
            lostNumber = worker->firstLostNumber;
            tally.firstFailedPath = worker->firstLostPath;
            tally.firstFailure = worker->firstLost;
        }
        if (worker->error && (failed == nullptr || worker->errorNumber < failed->errorNumber))
        {
            failed = worker.get();
        }
    }
    // Every worker's listed files of later chapters are removed while the failing chapter's own
    // file stays; the error is thrown and no tally is returned.
    if (failed != nullptr)
    {
        for (const auto& worker : m_workers)
        {
            for (const auto& [number, name] : worker->created)
            {
                if (number > failed->errorNumber)
                {
                    m_folder.Remove(name);
                }
            }
        }
        throw *failed->error;
    }
    // A cancel removes the listed files from chapter keepBelow on: with keepBelow 6 and found 9,
    // chapters 6 to 9 go and found becomes 5.
    if (keepBelow > 0)
    {
        for (const auto& worker : m_workers)
        {
            for (const auto& [number, name] : worker->created)
            {
                if (number >= keepBelow)
                {
                    m_folder.Remove(name);
                    --tally.written;
                }
            }
        }
        tally.found = std::min(found, keepBelow - 1);
    }
    return tally;
}

std::int64_t ParallelChapterWriter::LowestCurrentNumber() const
{
    // A worker that has opened nothing reports 0, which keeps the lowest at 0 and so keeps every
    // created entry until all workers have begun a chapter.
    std::int64_t lowest = INT64_MAX;
    for (const auto& worker : m_workers)
    {
        lowest = std::min(lowest, worker->currentNumber.load(std::memory_order_acquire));
    }
    return lowest;
}

void ParallelChapterWriter::Run(Worker& worker)
{
    ChapterTextWriter writer;
    std::int64_t current = 0;
    bool discarding = true; // no chapter yet
    Batch work;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(worker.mutex);
            worker.wake.wait(lock, [&] { return !worker.inbox.empty(); });
            // The whole inbox is taken at once under the lock; the worker then writes without
            // holding it.
            work.swap(worker.inbox); // the inbox gets the emptied batch back
        }
        // Lets a HandOver waiting on the inbox limit go on.
        worker.taken.notify_one();
        for (Command& command : work.commands)
        {
            Carry(worker, writer, command, work.names, current, discarding);
            command.block = BlockRef(); // the block goes back to the pool once written
            if (command.kind == Command::Kind::Finish)
            {
                // Stop queues Finish after the rest; returning here ends the thread for the join.
                return;
            }
        }
        // Cleared, not freed: the capacity goes back to the inbox at the next swap.
        work.clear();
    }
}

void ParallelChapterWriter::Carry(Worker& worker, ChapterTextWriter& writer, const Command& command,
                                  std::u16string_view names, std::int64_t& current,
                                  bool& discarding)
{
    if (worker.error)
    {
        return; // after a file error nothing more is written; the blocks still go back
    }
    try
    {
        switch (command.kind)
        {
        case Command::Kind::Open:
        {
            // The previous file is closed before current changes, so an error closing it is
            // charged to its own chapter.
            writer.Close();
            current = command.number;
            const std::u16string_view name = names.substr(command.nameAt, command.nameSize);
            if (const std::error_code error = writer.Open(m_folder, name))
            {
                discarding = true;
                if (!worker.firstLost)
                {
                    worker.firstLost = error;
                    worker.firstLostNumber = command.number;
                    worker.firstLostPath = m_folder.PathOf(name);
                }
                return;
            }
            discarding = false;
            ++worker.written;
            // currentNumber moves only when a file was created; the release pairs with the acquire
            // in LowestCurrentNumber.
            worker.currentNumber.store(command.number, std::memory_order_release);
            worker.created.emplace_back(command.number, std::u16string(name));
            // Every chapter below the lowest current number has been closed without error.
            while (!worker.created.empty() && worker.created.front().first < LowestCurrentNumber())
            {
                worker.created.pop_front();
            }
            return;
        }
        case Command::Kind::Write:
            if (discarding)
            {
                return;
            }
            if (command.convertLineEnds)
            {
                writer.WriteConvertingLineEnds(command.data, command.size, command.previous);
            }
            else
            {
                writer.WriteBytes(command.data, command.size);
            }
            return;
        case Command::Kind::Finish:
            // Closing the last file may throw too; it is then recorded like any write error.
            writer.Close();
            return;
        }
    }
    catch (const FileError& error)
    {
        // Recorded once, since every later command returns at the check above.
        worker.error = error;
        worker.errorNumber = current;
        // Relaxed suffices for the flag the scan polls; the error itself is read only after the
        // join.
        m_failed.store(true, std::memory_order_relaxed);
    }
}

} // namespace velloc
