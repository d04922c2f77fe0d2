// A fixed set of read blocks shared between the scanning thread and the chapter writers. A
// block goes back to the pool when the last reference to it is dropped; taking a block waits
// for one to come back, which is what bounds a run's memory.
#pragma once

#include "engine/io/platform_file.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace velloc
{

class BlockPool;

struct Block
{
    unsigned char* data = nullptr; // a slice of the pool's one region
    std::atomic<int> references{0};
    BlockPool* pool = nullptr; // null: a block of its own (MakeOwnedBlock)
};

// A counted reference to a block; copying it keeps the block out of the pool.
class BlockRef
{
public:
    BlockRef() = default;
    explicit BlockRef(Block* block);
    BlockRef(const BlockRef& other);
    BlockRef(BlockRef&& other) noexcept;
    BlockRef& operator=(BlockRef other) noexcept;
    ~BlockRef();

    unsigned char* data() const { return m_block->data; }
    explicit operator bool() const { return m_block != nullptr; }

private:
    Block* m_block = nullptr;
};

// A block of its own, outside every pool, holding a copy of `data`; freed with its last
// reference. For the few bytes a sink has to keep past the pool's blocks.
BlockRef MakeOwnedBlock(const unsigned char* data, std::size_t size);

class BlockPool
{
public:
    BlockPool(std::size_t count, std::size_t blockSize);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    std::size_t blockSize() const { return m_blockSize; }

    // A free block, waiting until one is released; an empty reference once cancelled.
    BlockRef Acquire();

    // Wakes every waiter and makes Acquire return empty from now on (used when a run stops).
    void Cancel();

private:
    friend class BlockRef;
    void Release(Block* block);

    std::size_t m_blockSize;
    platform::LargeBuffer m_region;
    std::vector<std::unique_ptr<Block>> m_blocks;
    std::vector<Block*> m_free;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_cancelled = false;
};

} // namespace velloc
