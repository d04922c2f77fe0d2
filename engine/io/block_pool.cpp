// The block pool and its counted references.
#include "engine/io/block_pool.h"

#include <algorithm>

namespace velloc
{

BlockRef::BlockRef(Block* block) : m_block(block)
{
    m_block->references.fetch_add(1, std::memory_order_relaxed);
}

BlockRef::BlockRef(const BlockRef& other) : m_block(other.m_block)
{
    if (m_block != nullptr)
    {
        m_block->references.fetch_add(1, std::memory_order_relaxed);
    }
}

BlockRef::BlockRef(BlockRef&& other) noexcept : m_block(other.m_block)
{
    other.m_block = nullptr;
}

// The parameter is taken by value, so copying and moving both work here. The old block leaves with
// `other` and goes back to the pool if that was its last reference.
BlockRef& BlockRef::operator=(BlockRef other) noexcept
{
    std::swap(m_block, other.m_block);
    return *this;
}

BlockRef::~BlockRef()
{
    // acq_rel makes the writes made through other references visible before the block is reused or
    // freed. Only the reference that takes the count from 1 to 0 hands the block back.
    if (m_block != nullptr && m_block->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        if (m_block->pool == nullptr)
        {
            delete[] m_block->data;
            delete m_block;
            return;
        }
        m_block->pool->Release(m_block);
    }
}

BlockRef MakeOwnedBlock(const unsigned char* data, std::size_t size)
{
    // A zero size still allocates one byte, so data() never returns null.
    auto storage = std::make_unique<unsigned char[]>(size == 0 ? 1 : size);
    std::copy(data, data + size, storage.get());
    auto block = std::make_unique<Block>();
    block->data = storage.release();
    return BlockRef(block.release());
}

BlockPool::BlockPool(std::size_t count, std::size_t blockSize)
    : m_blockSize(blockSize), m_region(platform::AllocateLargeBuffer(count * blockSize))
{
    for (std::size_t i = 0; i < count; ++i)
    {
        auto block = std::make_unique<Block>();
        // Each block is the slice at i * blockSize of the one region. Each starts free with a
        // count of 0, so the BlockRef made in Acquire brings it to 1.
        block->data = m_region.get() + i * blockSize;
        block->pool = this;
        m_free.push_back(block.get());
        m_blocks.push_back(std::move(block));
    }
}

BlockRef BlockPool::Acquire()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Cancellation wins even when free blocks remain.
    m_released.wait(lock, [this] { return m_cancelled || !m_free.empty(); });
    if (m_cancelled)
    {
        return BlockRef();
    }
    Block* block = m_free.back();
    m_free.pop_back();
    return BlockRef(block);
}

void BlockPool::Cancel()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }
    m_released.notify_all();
}

// BlockRef's destructor calls this when the last reference drops. One returned block can satisfy
// one waiter, hence notify_one.
void BlockPool::Release(Block* block)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(block);
    }
    m_released.notify_one();
}

} // namespace velloc
