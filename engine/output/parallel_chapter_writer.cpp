// The chapter writer threads.
#include "engine/output/parallel_chapter_writer.h"

#include "engine/io/platform_file.h"
#include "engine/output/chapter_naming.h"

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
            command.nameAt += base;
        }
        commands.push_back(std::move(command));
    }
    other.clear();
}

RecentChapters::Entry RecentChapters::operator[](std::size_t i) const
{
    const Slot& slot = m_slots[m_head + i];
    return Entry{slot.number, std::u16string_view(m_names).substr(slot.nameAt, slot.nameSize),
                 slot.replacing};
}

void RecentChapters::Push(std::int64_t number, std::u16string_view name, bool replacing)
{
    if (m_end == m_slots.size())
    {
        if (m_head > 0 && m_head >= m_end - m_head)
        {
            // At least half is spare: move the queued entries and their names to the front.
            const std::size_t namesFrom = m_slots[m_head].nameAt;
            std::copy(m_slots.begin() + static_cast<std::ptrdiff_t>(m_head),
                      m_slots.begin() + static_cast<std::ptrdiff_t>(m_end), m_slots.begin());
            m_end -= m_head;
            m_head = 0;
            for (std::size_t i = 0; i < m_end; ++i)
            {
                m_slots[i].nameAt -= namesFrom;
            }
            m_names.erase(0, namesFrom); // moves in place; the room stays
        }
        else
        {
            m_slots.emplace_back();
        }
    }
    Slot& slot = m_slots[m_end++];
    slot.number = number;
    slot.nameAt = m_names.size();
    slot.nameSize = name.size();
    slot.replacing = replacing;
    m_names.append(name);
}

void RecentChapters::PopFront()
{
    if (++m_head == m_end)
    {
        m_head = m_end = 0;
        m_names.clear();
    }
}

ParallelChapterWriter::ParallelChapterWriter(const ChapterFolder& folder, std::size_t workers)
    : m_folder(folder)
{
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i)
    {
        m_workers.push_back(std::make_unique<Worker>());
    }
    std::size_t started = 0;
    for (auto& worker : m_workers)
    {
        Worker* w = worker.get();
        try
        {
            w->thread = std::thread([this, w] { Run(*w); });
        }
        catch (const std::system_error&)
        {
            break; // no more threads to be had: go on with those there are
        }
        ++started;
    }
    m_workers.resize(std::max<std::size_t>(started, 1)); // with none, one worker on this thread
}

ParallelChapterWriter::~ParallelChapterWriter()
{
    Stop();
}

void ParallelChapterWriter::StartChapter(std::int64_t number, std::u16string_view name,
                                         std::uint64_t offset)
{
    m_current = m_workers[m_next].get();
    m_next = (m_next + 1) % m_workers.size();
    Batch& batch = m_current->pending;
    Command command;
    command.kind = Command::Kind::Open;
    command.number = number;
    command.offset = offset;
    command.nameAt = batch.names.size();
    command.nameSize = name.size();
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
    if (!worker.thread.joinable())
    {
        DoInline(worker);
        return;
    }
    {
        std::unique_lock<std::mutex> lock(worker.mutex);
        worker.taken.wait(lock, [&] { return worker.inbox.commands.size() < kInboxLimit; });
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

void ParallelChapterWriter::DoInline(Worker& worker)
{
    for (Command& command : worker.pending.commands)
    {
        Carry(worker, command, worker.pending.names);
        command.block = BlockRef();
    }
    worker.pending.clear();
}

void ParallelChapterWriter::Stop() noexcept
{
    if (m_stopped)
    {
        return;
    }
    m_stopped = true;
    for (auto& worker : m_workers)
    {
        {
            const std::lock_guard<std::mutex> lock(worker->mutex);
            worker->stop = true;
        }
        worker->wake.notify_one();
    }
    for (auto& worker : m_workers)
    {
        if (worker->thread.joinable())
        {
            worker->thread.join();
        }
        else if (m_complete)
        {
            CloseLast(*worker);
        }
        worker->pending.clear(); // what was never handed over gives its blocks back
    }
}

void ParallelChapterWriter::SettleLastFiles(std::int64_t keepBelow)
{
    // Cut short: a worker's last chapter is complete only when the scan went past it, that
    // is when a lower-numbered chapter is where the run stopped.
    std::int64_t stop = keepBelow > 0 ? keepBelow : INT64_MAX;
    std::int64_t inProgress = 0;
    for (const auto& worker : m_workers)
    {
        if (worker->error)
        {
            stop = std::min(stop, worker->errorNumber);
        }
        inProgress = std::max(inProgress, worker->current);
    }
    for (auto& worker : m_workers)
    {
        if (worker->error || !worker->writer.IsOpen())
        {
            continue;
        }
        const bool cutInPlace =
            m_cutShort && worker->current == inProgress && worker->writer.replacing();
        if (worker->current < stop && !cutInPlace)
        {
            CloseLast(*worker);
        }
        else
        {
            (void)worker->writer.Abandon();
        }
    }
}

WriteFailure ParallelChapterWriter::FailureOf(const Worker& failed, std::int64_t lostBefore,
                                              const ChapterTally& tally)
{
    WriteFailure what;
    what.number = failed.errorNumber;
    what.offset = failed.errorOffset;
    what.error = failed.error;
    what.diskFull = failed.errorDiskFull;
    what.lostBefore = lostBefore;
    what.firstLostPath = tally.firstFailedPath;
    what.firstLost = tally.firstFailure;
    for (std::size_t i = 0; i < failed.recent.size(); ++i)
    {
        const RecentChapters::Entry chapter = failed.recent[i];
        if (chapter.number == failed.errorNumber && !chapter.name.empty() && !chapter.replacing)
        {
            what.madeName.assign(chapter.name);
        }
    }
    return what;
}

ChapterTally ParallelChapterWriter::Finish(std::int64_t found, std::optional<WriteFailure>& failure,
                                           std::int64_t keepBelow)
{
    Flush();
    m_complete = keepBelow == 0 && !Failed() && !m_cutShort;
    Stop();
    ChapterTally tally;
    tally.found = found;
    if (!m_complete)
    {
        SettleLastFiles(keepBelow);
    }
    const Worker* failed = nullptr;
    for (const auto& worker : m_workers)
    {
        tally.written += worker->written;
        if (worker->error && (failed == nullptr || worker->errorNumber < failed->errorNumber))
        {
            failed = worker.get();
        }
    }
    // Chapters from `cut` on are void: a failure or a cancel stopped the run before them.
    const std::int64_t cut = failed != nullptr ? failed->errorNumber + 1 : keepBelow;
    std::int64_t lostBefore = 0;
    std::int64_t firstLostNumber = 0;
    for (const auto& worker : m_workers)
    {
        lostBefore += worker->lostSettled;
        for (std::size_t i = 0; i < worker->recent.size(); ++i)
        {
            const RecentChapters::Entry chapter = worker->recent[i];
            const bool lost = chapter.name.empty();
            if (cut > 0 && chapter.number >= cut)
            {
                if (!lost)
                {
                    if (!chapter.replacing)
                    {
                        m_folder.Remove(chapter.name);
                    }
                    --tally.written;
                }
            }
            else if (lost)
            {
                ++lostBefore;
            }
        }
        if (worker->firstLost && (cut == 0 || worker->firstLostNumber < cut) &&
            (firstLostNumber == 0 || worker->firstLostNumber < firstLostNumber))
        {
            firstLostNumber = worker->firstLostNumber;
            tally.firstFailedPath = worker->firstLostPath;
            tally.firstFailure = worker->firstLost;
        }
    }
    if (keepBelow > 0 && failed == nullptr)
    {
        tally.found = std::min(found, keepBelow - 1);
    }
    if (failed != nullptr)
    {
        failure = FailureOf(*failed, lostBefore, tally);
    }
    return tally;
}

std::int64_t ParallelChapterWriter::LowestCurrentNumber() const
{
    std::int64_t lowest = INT64_MAX;
    for (const auto& worker : m_workers)
    {
        lowest = std::min(lowest, worker->currentNumber.load(std::memory_order_acquire));
    }
    return lowest;
}

void ParallelChapterWriter::Run(Worker& worker)
{
    Batch work;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(worker.mutex);
            worker.wake.wait(lock, [&] { return !worker.inbox.empty() || worker.stop; });
            if (worker.inbox.empty())
            {
                break; // stopped, and everything handed over is done
            }
            work.swap(worker.inbox); // the inbox gets the emptied batch back
        }
        worker.taken.notify_one();
        for (Command& command : work.commands)
        {
            Carry(worker, command, work.names);
            command.block = BlockRef(); // the block goes back to the pool once written
        }
        work.clear();
    }
    // Cut short, the last file stays open for Finish to close or give up (or, when the run is
    // being abandoned, for the writer's end).
    if (m_complete)
    {
        CloseLast(worker);
    }
}

void ParallelChapterWriter::CloseLast(Worker& worker) noexcept
{
    if (worker.error)
    {
        return;
    }
    try
    {
        worker.writer.Close();
    }
    catch (const FileError& error)
    {
        Fail(worker, std::current_exception(), error.cause() == FileErrorCause::DiskFull);
    }
    catch (...)
    {
        Fail(worker, std::current_exception(), false);
    }
}

void ParallelChapterWriter::Fail(Worker& worker, std::exception_ptr error, bool diskFull) noexcept
{
    worker.error = std::move(error);
    worker.errorNumber = worker.current;
    worker.errorOffset = worker.currentOffset;
    worker.errorDiskFull = diskFull;
    m_failed.store(true, std::memory_order_relaxed);
}

void ParallelChapterWriter::Carry(Worker& worker, const Command& command, std::u16string_view names)
{
    if (worker.error)
    {
        return; // after a failure nothing more is written; the blocks still go back
    }
    try
    {
        if (command.kind == Command::Kind::Open)
        {
            Open(worker, command, names);
            return;
        }
        if (worker.discarding)
        {
            return;
        }
        if (command.convertLineEnds)
        {
            worker.writer.WriteConvertingLineEnds(command.data, command.size, command.previous);
        }
        else
        {
            worker.writer.WriteBytes(command.data, command.size);
        }
    }
    catch (const FileError& error)
    {
        Fail(worker, std::current_exception(), error.cause() == FileErrorCause::DiskFull);
    }
    catch (...)
    {
        Fail(worker, std::current_exception(), false);
    }
}

void ParallelChapterWriter::Open(Worker& worker, const Command& command, std::u16string_view names)
{
    worker.writer.Close(); // a failure here belongs to the chapter before
    worker.current = command.number;
    worker.currentOffset = command.offset;
    const std::u16string_view name = names.substr(command.nameAt, command.nameSize);
    const std::error_code error = worker.writer.Open(m_folder, name);
    if (error && CauseOfWriteError(error.value()) == FileErrorCause::DiskFull &&
        error.category() == std::generic_category())
    {
        // No room for one more file (no inode left, or the quota) is a full disk.
        std::u16string path = m_folder.fullPath();
        path += kPathSeparator;
        path += name;
        throw FileError(FileErrorCause::DiskFull, error.value(), std::move(path));
    }
    worker.discarding = static_cast<bool>(error);
    if (error)
    {
        if (!worker.firstLost)
        {
            worker.firstLost = error;
            worker.firstLostNumber = command.number;
            worker.firstLostPath = m_folder.PathOf(name);
        }
        worker.recent.Push(command.number, {});
    }
    else
    {
        ++worker.written;
        worker.recent.Push(command.number, name, worker.writer.replacing());
    }
    worker.currentNumber.store(command.number, std::memory_order_release);
    // Every chapter below the lowest current number has been closed without error.
    const std::int64_t lowest = LowestCurrentNumber();
    while (!worker.recent.empty() && worker.recent.front().number < lowest)
    {
        if (worker.recent.front().name.empty())
        {
            ++worker.lostSettled;
        }
        worker.recent.PopFront();
    }
}

} // namespace velloc
