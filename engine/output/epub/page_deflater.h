// Pages of the book deflated on worker threads while the novel is still being scanned, and
// written into the book in the order they were handed over. A page comes whole (deflated by
// libdeflate in one call) or, when it is too long to hold at once, in parts that are each
// deflated on their own (zlib, ending on a byte boundary as pigz does), so that parts of one
// page also go to both workers; their deflated bytes, one after the other, are the page's.
// A whole page may also come as the novel's bytes, which the worker first makes into the page's
// XHTML (PageText): the scanning thread only gathers them. What is in flight is bounded by
// count and bytes, and the jobs' buffers are reused.
#pragma once

#include "engine/output/epub/page_text.h"
#include "engine/output/epub/zip_writer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velloc::epub
{

class PageDeflater
{
public:
    enum class Part : std::uint8_t
    {
        Whole,
        First,
        Middle,
        Last,
    };
    struct Job
    {
        std::string name; // the entry's (Whole and First)
        std::string text; // the bytes to deflate; of a page from source, what comes first
        Part part = Part::Whole;
        bool mayReach4GiB = false; // First: the page may reach 4 GiB (Zip64 sizes)
        // A whole page made on the worker: `text`, then the paragraphs PageText makes of
        // `source` (the first with text a heading when `heading`), then `after`.
        bool fromSource = false;
        bool heading = false;
        std::string source;
        std::string_view after; // static storage

        // The deflater's.
        std::uint64_t size = 0;    // of the bytes deflated
        std::size_t weight = 0;    // what the job counts in flight
        std::int64_t replaced = 0; // PageText's count of the page
        std::unique_ptr<char[]> deflated;
        std::size_t deflatedRoom = 0;
        std::size_t deflatedSize = 0;
        std::uint32_t crc = 0;
        bool done = false;
    };

    // Writes into `zip`, which outlives the deflater. `workers` threads are started; with none
    // (or none to be had) the work is done in Submit. `pages` (outliving the deflater too)
    // makes the pages that come from source.
    explicit PageDeflater(ZipWriter& zip, std::size_t workers = 2, const PageText* pages = nullptr);
    // Stops the workers; what was not written yet is dropped. Errors are swallowed.
    ~PageDeflater();
    PageDeflater(const PageDeflater&) = delete;
    PageDeflater& operator=(const PageDeflater&) = delete;

    // An empty job to fill; the deflater owns it.
    Job* Take();
    // Hands `job` over, waiting while too much is in flight. A worker's failure (a FileError
    // of the book, or no memory) is thrown here.
    void Submit(Job* job);
    // Waits until everything handed over is written; throws a worker's failure.
    void Finish();
    // Stops the workers once they have finished what they hold; nothing more is written.
    // Idempotent.
    void Stop() noexcept;

    bool Failed() const;

    // The characters that the pages made from source left out or replaced, so far.
    std::int64_t replaced() const;

private:
    struct Tools;

    void Run();
    // Makes the page of a job from source, then deflates.
    void Process(Job& job, Tools& tools);
    void Deflate(const unsigned char* text, std::size_t size, Job& job, Tools& tools);
    void Commit(Job& job);
    void CommitReady(std::unique_lock<std::mutex>& lock);
    bool MostlyFree() const;
    template <class Ready> void WaitForRoom(std::unique_lock<std::mutex>& lock, const Ready& ready);
    void WakeWaiting();
    void Recycle(Job* job);
    void ThrowIfFailed();

    ZipWriter& m_zip;
    const PageText* m_pages;
    std::vector<std::thread> m_threads;
    std::unique_ptr<Tools> m_inlineTools; // without workers

    mutable std::mutex m_mutex;
    std::condition_variable m_work;  // a job to deflate, or stop
    std::condition_variable m_room;  // a job was written
    std::deque<Job*> m_todo;         // handed over, not yet taken by a worker
    std::deque<Job*> m_order;        // handed over, not yet written, in order
    std::size_t m_inFlightBytes = 0; // the weights of the jobs in m_order
    std::int64_t m_replaced = 0;
    bool m_committing = false; // a thread is writing the jobs at m_order's front
    std::size_t m_idle = 0;    // workers waiting for a job
    std::size_t m_waiting = 0; // threads waiting on m_room
    bool m_stop = false;
    std::exception_ptr m_error;
    std::vector<std::unique_ptr<Job>> m_jobs;
    std::vector<Job*> m_free;

    // The page being written in parts: its crc and size so far (only the committer's).
    std::uint32_t m_streamCrc = 0;
    std::uint64_t m_streamSize = 0;
};

} // namespace velloc::epub
