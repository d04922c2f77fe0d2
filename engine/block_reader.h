// Reads the novel ahead into pool blocks on a thread of its own, so that copying the bytes out
// of the system overlaps the scan of the blocks before them.
#pragma once

#include "engine/block_pool.h"
#include "engine/chapter_text_io.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace velloc
{

class BlockReader
{
public:
    // `reader` and `pool` must outlive this object; nothing else may read `reader` in order
    // (ReadRaw, Refill) while it exists. ReadAt stays free to use on another thread: every read
    // names its own offset.
    BlockReader(ChapterTextReader& reader, BlockPool& pool);
    ~BlockReader();
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    struct Filled
    {
        BlockRef block;
        std::size_t size = 0; // fewer than a block's size only at the end of the file
        bool atEnd = false;
    };
    // The next block in file order. A read error is thrown here, in its place in the file.
    Filled Next();

private:
    void Run();

    ChapterTextReader& m_reader;
    BlockPool& m_pool;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Filled> m_filled;
    std::exception_ptr m_error; // comes after everything in m_filled
    bool m_finished = false;    // the thread has read its last block or met an error
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace velloc
