// Reads the novel ahead into pool blocks on a thread of its own, so that copying the bytes out
// of the system overlaps the scan of the blocks before them.
#pragma once

#include "engine/io/block_pool.h"
#include "engine/io/novel_reader.h"
#include "engine/scan/byte_check.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace velloc
{

class BlockReader
{
public:
    // Reads `reader` from `offset` on. `reader` and `pool` must outlive this object. Every read
    // names its own offset, so ReadAt stays free to use on another thread meanwhile. When the
    // system will not start a thread, the blocks are read on the caller's thread, in Next.
    // `check`, when given, hears of every block as it is filled, on the reading thread (and must
    // outlive the reader).
    BlockReader(ChapterTextReader& reader, BlockPool& pool, std::uint64_t offset = 0,
                ByteCheck* check = nullptr);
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

    // Stops the thread and lets go of every block it holds; nothing is read afterwards.
    // Idempotent.
    void Stop() noexcept;

private:
    void Run();
    // Reads the next block; false when cancelled.
    bool ReadOne(Filled& filled);

    ChapterTextReader& m_reader;
    BlockPool& m_pool;
    std::uint64_t m_offset; // of the next block to read
    ByteCheck* m_check;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Filled> m_filled;
    std::exception_ptr m_error; // comes after everything in m_filled
    bool m_finished = false;    // the thread has read its last block or met an error
    bool m_stopping = false;
    std::thread m_thread; // not joinable: blocks are read in Next
};

} // namespace velloc
