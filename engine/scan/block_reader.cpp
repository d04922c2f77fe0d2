// The read-ahead thread.
#include "engine/scan/block_reader.h"

#include <system_error>

namespace velloc
{

BlockReader::BlockReader(ChapterTextReader& reader, BlockPool& pool, std::uint64_t offset,
                         ByteCheck* check)
    : m_reader(reader), m_pool(pool), m_offset(offset), m_check(check)
{
    // When the system refuses a thread, m_thread stays not joinable, and Next checks exactly that
    // to read each block on the caller's thread.
    try
    {
        m_thread = std::thread([this] { Run(); });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: Next reads each block itself.
    }
}

BlockReader::~BlockReader()
{
    Stop();
}

void BlockReader::Stop() noexcept
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Stop runs from the owner and again from the destructor; the second call returns here.
        if (m_stopping)
        {
            return;
        }
        m_stopping = true;
        m_filled.clear();
    }
    // Cancel lets a thread waiting in Acquire get an empty block, so Run breaks out before the
    // join below.
    m_pool.Cancel();
    if (m_thread.joinable())
    {
        m_thread.join();
    }
}

bool BlockReader::ReadOne(Filled& filled)
{
    filled.block = m_pool.Acquire();
    if (!filled.block)
    {
        return false; // cancelled
    }
    filled.size = m_reader.ReadAt(m_offset, filled.block.data(), m_pool.blockSize());
    m_offset += filled.size;
    // A short read means the file's end: with 64 KiB blocks, a read of 1000 bytes marks the block
    // atEnd.
    filled.atEnd = filled.size < m_pool.blockSize();
    if (m_check != nullptr)
    {
        m_check->Feed(filled.block.data(), filled.size, filled.atEnd);
    }
    return true;
}

BlockReader::Filled BlockReader::Next()
{
    if (!m_thread.joinable())
    {
        Filled filled;
        if (!ReadOne(filled))
        {
            // A cancelled pool ends the reading as if the file had ended.
            return Filled{BlockRef(), 0, true};
        }
        return filled;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [this] { return !m_filled.empty() || m_finished; });
    if (!m_filled.empty())
    {
        Filled next = std::move(m_filled.front());
        m_filled.pop_front();
        return next;
    }
    // The error is thrown only once the queue is drained, so every block read before it reaches
    // the scan first.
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
        bool last = false;
        try
        {
            Filled filled;
            if (!ReadOne(filled))
            {
                break;
            }
            last = filled.atEnd;
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Once stopping, the block just filled is dropped here instead of queued, so the pool
            // gets it back.
            if (m_stopping)
            {
                break;
            }
            m_filled.push_back(std::move(filled));
        }
        catch (...)
        {
            // A read error, or no memory to queue the block: the scan meets it in its place.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_error = std::current_exception();
            break;
        }
        m_ready.notify_one();
        if (last)
        {
            break;
        }
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Set on every way out of the loop, so that a waiting Next always wakes.
        m_finished = true;
    }
    m_ready.notify_one();
}

} // namespace velloc
