// The deflating threads of the book.
#include "engine/output/epub/page_deflater.h"

#include "engine/output/epub/crc32.h"

#if VELLOC_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>

namespace velloc::epub
{
namespace
{

// Bounds on what is handed over and not yet written: enough pages that the workers go on while
// the scan waits for the chapter files' writers. A Submit that finds no room waits until only
// a quarter of the pages (and half the bytes, parts of long pages being large) are in flight,
// so that the threads do not wake each other for every page: on a 2-core machine a wake costs
// about as much as making a page.
constexpr std::size_t kMaxJobs = 16;
constexpr std::size_t kMaxInFlightBytes = std::size_t{512} << 10;
// A job's buffers larger than this are given back when it is done, so that the few jobs kept
// for reuse stay small after a long page.
constexpr std::size_t kKeptRoom = std::size_t{64} << 10;
// Level 1: libdeflate's is about three times as fast as zlib's, and packs the pages as tightly
// (bench/README.md, the --epub target). A build without libdeflate deflates with zlib alone.
constexpr int kLevel = 1;

void Room(PageDeflater::Job& job, std::size_t room)
{
    if (job.deflatedRoom < room)
    {
        job.deflated.reset(new char[room]); // not zeroed: only what is written is touched
        job.deflatedRoom = room;
    }
}

#if VELLOC_HAVE_LIBDEFLATE
// A whole page's deflated bytes into the job, which holds them until they are written: as
// many as they came to, not room for the longest form, so that many pages in flight stay
// small.
void Keep(PageDeflater::Job& job, const char* deflated, std::size_t size)
{
    Room(job, size);
    std::memcpy(job.deflated.get(), deflated, size);
    job.deflatedSize = size;
}
#endif

} // namespace

// What one thread deflates with, made when first needed.
struct PageDeflater::Tools
{
#if VELLOC_HAVE_LIBDEFLATE
    libdeflate_compressor* whole = nullptr;
#endif
    z_stream part{};
    bool partReady = false;
    // A page made from source: its bytes, and the units of its lines decoded the general way.
    std::unique_ptr<char[]> page;
    std::size_t pageRoom = 0;
    std::u16string units;
#if VELLOC_HAVE_LIBDEFLATE
    // Room for the longest deflated form of a whole page; the job keeps what it came to.
    std::unique_ptr<char[]> out;
    std::size_t outRoom = 0;

    char* Out(std::size_t room)
    {
        if (outRoom < room)
        {
            out.reset(new char[std::max(room, 2 * outRoom)]);
            outRoom = std::max(room, 2 * outRoom);
        }
        return out.get();
    }
#endif

    ~Tools()
    {
#if VELLOC_HAVE_LIBDEFLATE
        if (whole != nullptr)
        {
            libdeflate_free_compressor(whole);
        }
#endif
        if (partReady)
        {
            deflateEnd(&part);
        }
    }
};

PageDeflater::PageDeflater(ZipWriter& zip, std::size_t workers, const PageText* pages)
    : m_zip(zip), m_pages(pages)
{
    for (std::size_t i = 0; i < workers; ++i)
    {
        try
        {
            m_threads.emplace_back([this] { Run(); });
        }
        catch (const std::system_error&)
        {
            break; // no more threads to be had: go on with those there are
        }
    }
    if (m_threads.empty())
    {
        m_inlineTools = std::make_unique<Tools>();
    }
}

PageDeflater::~PageDeflater()
{
    Stop();
}

void PageDeflater::Stop() noexcept
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
        {
            return;
        }
        m_stop = true;
    }
    m_work.notify_all();
    m_room.notify_all();
    for (std::thread& thread : m_threads)
    {
        thread.join();
    }
    m_threads.clear();
}

bool PageDeflater::Failed() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<bool>(m_error);
}

std::int64_t PageDeflater::replaced() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_replaced;
}

PageDeflater::Job* PageDeflater::Take()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_free.empty())
    {
        Job* job = m_free.back();
        m_free.pop_back();
        return job;
    }
    m_jobs.push_back(std::make_unique<Job>());
    return m_jobs.back().get();
}

void PageDeflater::Recycle(Job* job)
{
    // Called with the mutex held.
    job->done = false;
    job->text.clear();
    if (job->text.capacity() > kKeptRoom)
    {
        std::string().swap(job->text);
    }
    job->source.clear();
    if (job->source.capacity() > kKeptRoom)
    {
        std::string().swap(job->source);
    }
    job->fromSource = false;
    job->heading = false;
    job->after = {};
    job->size = 0;
    job->weight = 0;
    job->replaced = 0;
    if (job->deflatedRoom > kKeptRoom)
    {
        job->deflated.reset();
        job->deflatedRoom = 0;
    }
    job->deflatedSize = 0;
    m_free.push_back(job);
}

void PageDeflater::ThrowIfFailed()
{
    // Called with the mutex held.
    if (m_error)
    {
        std::rethrow_exception(m_error);
    }
}

void PageDeflater::Submit(Job* job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_error || m_stop)
    {
        Recycle(job);
        ThrowIfFailed();
        return;
    }
    // A page from source counts twice its bytes: its XHTML is about one and a half as long.
    job->weight = job->text.size() + 2 * job->source.size();
    if (m_threads.empty())
    {
        m_order.push_back(job);
        m_inFlightBytes += job->weight;
        lock.unlock();
        try
        {
            Process(*job, *m_inlineTools);
        }
        catch (...)
        {
            lock.lock();
            m_error = std::current_exception();
            m_order.pop_back();
            m_inFlightBytes -= job->weight;
            Recycle(job);
            throw;
        }
        lock.lock();
        m_replaced += job->replaced;
        job->done = true;
        CommitReady(lock);
        ThrowIfFailed();
        return;
    }
    if (m_order.size() >= kMaxJobs || m_inFlightBytes >= kMaxInFlightBytes)
    {
        WaitForRoom(lock, [&] { return m_error || m_stop || MostlyFree(); });
    }
    if (m_error || m_stop)
    {
        Recycle(job);
        ThrowIfFailed();
        return;
    }
    m_order.push_back(job);
    m_todo.push_back(job);
    m_inFlightBytes += job->weight;
    const bool wake = m_idle > 0;
    lock.unlock();
    if (wake)
    {
        m_work.notify_one();
    }
}

bool PageDeflater::MostlyFree() const
{
    // Called with the mutex held.
    return m_order.size() <= kMaxJobs / 4 && m_inFlightBytes <= kMaxInFlightBytes / 2;
}

template <class Ready>
void PageDeflater::WaitForRoom(std::unique_lock<std::mutex>& lock, const Ready& ready)
{
    while (!ready())
    {
        ++m_waiting;
        m_room.wait(lock);
        --m_waiting;
    }
}

void PageDeflater::WakeWaiting()
{
    // Called with the mutex held: Submit waits for most of the room, Finish for nothing in
    // flight (which is that too), both for a failure.
    if (m_waiting > 0 && (m_error || m_stop || MostlyFree()))
    {
        m_room.notify_all();
    }
}

void PageDeflater::Finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitForRoom(lock, [&] { return m_error || m_stop || (m_order.empty() && !m_committing); });
    ThrowIfFailed();
    lock.unlock();
    Stop();
}

void PageDeflater::Run()
{
    Tools tools;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        while (!m_stop && m_todo.empty())
        {
            ++m_idle;
            m_work.wait(lock);
            --m_idle;
        }
        if (m_stop)
        {
            return;
        }
        Job* job = m_todo.front();
        m_todo.pop_front();
        lock.unlock();
        std::exception_ptr error;
        try
        {
            Process(*job, tools);
        }
        catch (...)
        {
            error = std::current_exception();
        }
        lock.lock();
        m_replaced += job->replaced;
        job->done = true;
        if (error && !m_error)
        {
            m_error = error;
            m_room.notify_all();
        }
        CommitReady(lock);
    }
}

void PageDeflater::Process(Job& job, Tools& tools)
{
    if (!job.fromSource)
    {
        Deflate(reinterpret_cast<const unsigned char*>(job.text.data()), job.text.size(), job,
                tools);
        return;
    }
    if (m_pages == nullptr)
    {
        throw std::logic_error("a page from source, and nothing to make it with");
    }
    // Room for the longest page the bytes can make, written through a pointer.
    const std::size_t most =
        job.text.size() + PageText::MostBytes(job.source.size()) + job.after.size();
    if (tools.pageRoom < most)
    {
        const std::size_t room = std::max(most, 2 * tools.pageRoom);
        tools.page.reset(new char[room]);
        tools.pageRoom = room;
    }
    char* out = tools.page.get();
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): a page of bytes, not a C string
    std::memcpy(out, job.text.data(), job.text.size());
    out += job.text.size();
    std::int64_t replaced = 0;
    out = m_pages->Write(reinterpret_cast<const unsigned char*>(job.source.data()),
                         job.source.size(), job.heading, out, tools.units, replaced);
    std::memcpy(out, job.after.data(), job.after.size());
    out += job.after.size();
    job.replaced = replaced;
    Deflate(reinterpret_cast<const unsigned char*>(tools.page.get()),
            static_cast<std::size_t>(out - tools.page.get()), job, tools);
}

void PageDeflater::Deflate(const unsigned char* text, std::size_t size, Job& job, Tools& tools)
{
    job.size = size;
    job.crc = Crc32(text, size);
#if VELLOC_HAVE_LIBDEFLATE
    if (job.part == Part::Whole)
    {
        if (tools.whole == nullptr &&
            (tools.whole = libdeflate_alloc_compressor(kLevel)) == nullptr)
        {
            throw std::bad_alloc();
        }
        const std::size_t bound = libdeflate_deflate_compress_bound(tools.whole, size);
        char* const out = tools.Out(bound);
        const std::size_t deflated =
            libdeflate_deflate_compress(tools.whole, text, size, out, bound);
        if (deflated == 0)
        {
            throw std::logic_error("libdeflate: the bound was too small");
        }
        Keep(job, out, deflated);
        return;
    }
#endif
    // A part of a long page: a raw deflate stream of its own, flushed to a byte boundary and
    // final only for the last part (without libdeflate, a whole page too: final).
    if (!tools.partReady)
    {
        if (deflateInit2(&tools.part, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        {
            throw std::bad_alloc();
        }
        tools.partReady = true;
    }
    else
    {
        deflateReset(&tools.part);
    }
    // deflateBound does not count the flush's empty stored block (5 bytes) and its header bits.
    const std::size_t bound = deflateBound(&tools.part, static_cast<uLong>(size)) + 16;
    Room(job, bound);
    tools.part.next_in = const_cast<unsigned char*>(text);
    tools.part.avail_in = static_cast<uInt>(size);
    tools.part.next_out = reinterpret_cast<unsigned char*>(job.deflated.get());
    tools.part.avail_out = static_cast<uInt>(bound);
    const int flush = job.part == Part::Last || job.part == Part::Whole ? Z_FINISH : Z_SYNC_FLUSH;
    const int result = deflate(&tools.part, flush);
    if ((flush == Z_FINISH && result != Z_STREAM_END) ||
        (flush != Z_FINISH && (result != Z_OK || tools.part.avail_out == 0)) ||
        tools.part.avail_in != 0)
    {
        throw std::logic_error("zlib: a part did not fit its bound");
    }
    job.deflatedSize = bound - tools.part.avail_out;
}

void PageDeflater::CommitReady(std::unique_lock<std::mutex>& lock)
{
    // Whoever finds the next job to write done writes it, and the ones after it that are done
    // too; the others go back to deflating.
    if (m_committing)
    {
        return;
    }
    m_committing = true;
    while (!m_order.empty() && m_order.front()->done)
    {
        Job* job = m_order.front();
        m_order.pop_front();
        const bool write = !m_error && !m_stop;
        lock.unlock();
        std::exception_ptr error;
        if (write)
        {
            try
            {
                Commit(*job);
            }
            catch (...)
            {
                error = std::current_exception();
            }
        }
        lock.lock();
        if (error && !m_error)
        {
            m_error = error;
        }
        m_inFlightBytes -= job->weight;
        Recycle(job);
        WakeWaiting();
    }
    m_committing = false;
    WakeWaiting();
}

void PageDeflater::Commit(Job& job)
{
    const std::string_view deflated(job.deflated.get(), job.deflatedSize);
    switch (job.part)
    {
    case Part::Whole:
        m_zip.AddDeflated(job.name, deflated, job.crc, job.size);
        return;
    case Part::First:
        m_zip.BeginDeflated(job.name, job.mayReach4GiB);
        m_streamCrc = job.crc;
        m_streamSize = job.size;
        break;
    case Part::Middle:
    case Part::Last:
        m_streamCrc = static_cast<std::uint32_t>(
            crc32_combine(m_streamCrc, job.crc, static_cast<z_off_t>(job.size)));
        m_streamSize += job.size;
        break;
    }
    m_zip.Part(deflated.data(), deflated.size());
    if (job.part == Part::Last)
    {
        m_zip.EndDeflated(m_streamCrc, m_streamSize);
    }
}

} // namespace velloc::epub
