// The read-ahead thread.
#include "engine/block_reader.h"

namespace velloc
{

// m_thread is declared after every member Run touches, so by the time this initializer starts the
// thread, the reader, pool, mutex, queue and flags are already constructed.
BlockReader::BlockReader(ChapterTextReader& reader, BlockPool& pool)
    : m_reader(reader), m_pool(pool), m_thread([this] { Run(); })
{
}

BlockReader::~BlockReader()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // With m_stopping set under the lock, Run drops the block it holds instead of queuing it,
        // and clearing m_filled discards queued blocks no one will ask for.
        m_stopping = true;
        m_filled.clear();
    }
    // Run stops on the empty block Acquire returns once cancelled, so a thread waiting for a free
    // block does not keep the join below waiting forever.
    m_pool.Cancel();
    m_thread.join();
}

BlockReader::Filled BlockReader::Next()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Queued blocks are handed out before the error is looked at, so a read error surfaces only
    // after every block read before it.
    m_ready.wait(lock, [this] { return !m_filled.empty() || m_finished; });
    if (!m_filled.empty())
    {
        Filled next = std::move(m_filled.front());
        m_filled.pop_front();
        return next;
    }
    if (m_error)
    {
        std::rethrow_exception(m_error);
    }
    return Filled{BlockRef(), 0, true}; // not reached: the last block says atEnd
}

void BlockReader::Run()
{
    for (;;)
    {
        Filled filled;
        filled.block = m_pool.Acquire();
        if (!filled.block)
        {
            break; // cancelled
        }
        try
        {
            filled.size = m_reader.ReadRaw(filled.block.data(), m_pool.blockSize());
        }
        catch (...)
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_error = std::current_exception();
            break;
        }
        // With 64K blocks and a 100K file the reads give 64K then 36K, and the second is atEnd;
        // for a file of exactly 128K the third read gives 0, an empty block marked atEnd.
        filled.atEnd = filled.size < m_pool.blockSize();
        const bool last = filled.atEnd;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
            {
                break;
            }
            m_filled.push_back(std::move(filled));
        }
        m_ready.notify_one();
        if (last)
        {
            break;
        }
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Set on every way out of the loop (cancel, error, stop or last block), which is what lets
        // Next's wait end.
        m_finished = true;
    }
    m_ready.notify_one();
}

} // namespace velloc
