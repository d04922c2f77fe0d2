// System faults for velloc-split, preloaded with LD_PRELOAD: read errors, a source that is cut
// short or removed mid-run, and write failures of a chosen chapter file. Root cannot get around
// these, unlike permissions. Every read of the novel is positional (pread); the reads in file
// order are those of the thread that read it first (the read-ahead), a second look at a long
// line comes from another thread. Which file and when are set by environment variables:
//
//   VELLOC_FAULT_SOURCE=<part of the novel's path>  the file whose reads are watched
//   VELLOC_FAULT_READ_EIO_AFTER=<n>    the reads in file order deliver n bytes of it, then fail
//                                      with EIO
//   VELLOC_FAULT_PREAD_EIO_AFTER=<n>   the second looks deliver n bytes of it, then fail with EIO
//   VELLOC_FAULT_TRUNCATE_AFTER=<n>    after the reads in file order have delivered n bytes, the
//                                      file is cut to n
//   VELLOC_FAULT_UNLINK=1              the file is removed at its first read
//   VELLOC_FAULT_CHAPTER=<part of a chapter file's path>  the file whose writes are watched
//   VELLOC_FAULT_WRITE_AFTER=<n>       write() takes n bytes of it (counted from each opening),
//                                      then fails
//   VELLOC_FAULT_WRITE_ERRNO=<errno>   with this error (default ENOSPC)
//   VELLOC_FAULT_FOLDER_OPEN=<errno>   opening any folder (O_DIRECTORY) fails with this error
//   VELLOC_FAULT_CREATE_ERRNO=<errno>  creating the watched chapter file fails with this error
//   VELLOC_FAULT_THREADS=<n>           n threads can be started, then pthread_create fails with
//                                      EAGAIN (as under a process limit or a cgroup's pids.max)
//   VELLOC_FAULT_SIGNAL_ON_CLOSE=<sig> the process sends itself this signal (once) right after
//                                      the watched chapter file is closed
//   VELLOC_FAULT_SIGNAL_ON_RENAME=<sig> the same right after a file of that path is renamed
//                                      (to its final name): a signal at a known moment
#undef _FORTIFY_SOURCE // the wrappers below must be the real entry points
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr int kMaxFd = 1024;
enum Watch : unsigned char
{
    kNone = 0,
    kSource = 1,
    kChapter = 2
};
Watch g_watch[kMaxFd];
char g_sourcePath[4096];
long long g_read = 0;  // bytes the reads in file order have delivered from the source
long long g_pread = 0; // bytes the second looks have delivered from the source
bool g_haveReader = false;
pthread_t g_reader; // the thread whose reads of the source are the reads in file order
long long g_written = 0;
bool g_truncated = false;
bool g_unlinked = false;

long long Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoll(value) : -1;
}

bool PathHas(const char* path, const char* variable)
{
    const char* part = std::getenv(variable);
    return path != nullptr && part != nullptr && *part != '\0' &&
           std::strstr(path, part) != nullptr;
}

template <typename F> F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Whether an open with `flags` is to fail as a folder that cannot be opened (errno is set).
bool FolderOpenFails(int flags)
{
    const long long error = Setting("VELLOC_FAULT_FOLDER_OPEN");
    if ((flags & O_DIRECTORY) == 0 || error <= 0)
    {
        return false;
    }
    errno = static_cast<int>(error);
    return true;
}

int Watched(int fd, const char* path)
{
    if (fd >= 0 && fd < kMaxFd)
    {
        g_watch[fd] = kNone;
        if (PathHas(path, "VELLOC_FAULT_SOURCE"))
        {
            g_watch[fd] = kSource;
            std::strncpy(g_sourcePath, path, sizeof g_sourcePath - 1);
        }
        else if (PathHas(path, "VELLOC_FAULT_CHAPTER"))
        {
            g_watch[fd] = kChapter;
            g_written = 0; // the file starts empty again: it takes its n bytes anew
        }
    }
    return fd;
}

// Sends the signal of `variable` to the process, the first time only.
void SignalOnce(const char* variable)
{
    static bool sent = false;
    const long long signal = Setting(variable);
    if (signal > 0 && !sent)
    {
        sent = true;
        std::raise(static_cast<int>(signal));
    }
}

Watch WatchOf(int fd)
{
    return fd >= 0 && fd < kMaxFd ? g_watch[fd] : kNone;
}

// How many of `size` bytes a source read may deliver, or -1 when it must fail with EIO.
long long SourceAllowance(long long done, const char* eioVariable, std::size_t size)
{
    long long allowed = static_cast<long long>(size);
    const long long eioAfter = Setting(eioVariable);
    if (eioAfter >= 0)
    {
        if (done >= eioAfter)
        {
            return -1;
        }
        allowed = eioAfter - done < allowed ? eioAfter - done : allowed;
    }
    return allowed;
}

// `read` reads the source as the system would, for the allowed number of bytes.
template <typename ReadFn> ssize_t ReadSourceInOrder(std::size_t size, ReadFn read)
{
    if (Setting("VELLOC_FAULT_UNLINK") == 1 && !g_unlinked)
    {
        g_unlinked = true;
        unlink(g_sourcePath);
    }
    long long allowed = SourceAllowance(g_read, "VELLOC_FAULT_READ_EIO_AFTER", size);
    if (allowed < 0)
    {
        errno = EIO;
        return -1;
    }
    const long long truncateAfter = Setting("VELLOC_FAULT_TRUNCATE_AFTER");
    if (truncateAfter >= 0)
    {
        if (g_read >= truncateAfter && !g_truncated)
        {
            g_truncated = true;
            truncate(g_sourcePath, truncateAfter);
        }
        if (!g_truncated && truncateAfter - g_read < allowed)
        {
            allowed = truncateAfter - g_read;
        }
    }
    const ssize_t got = read(static_cast<std::size_t>(allowed));
    if (got > 0)
    {
        g_read += got;
    }
    return got;
}

ssize_t PreadSource(ssize_t (*real)(int, void*, std::size_t, off_t), int fd, void* buffer,
                    std::size_t size, off_t offset)
{
    if (!g_haveReader)
    {
        g_haveReader = true;
        g_reader = pthread_self();
    }
    if (pthread_equal(g_reader, pthread_self()))
    {
        return ReadSourceInOrder(size, [&](std::size_t allowed)
                                 { return real(fd, buffer, allowed, offset); });
    }
    const long long allowed = SourceAllowance(g_pread, "VELLOC_FAULT_PREAD_EIO_AFTER", size);
    if (allowed < 0)
    {
        errno = EIO;
        return -1;
    }
    const ssize_t got = real(fd, buffer, static_cast<std::size_t>(allowed), offset);
    if (got > 0)
    {
        g_pread += got;
    }
    return got;
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

// What every open call of the program goes through: a folder may be made to fail, and the
// descriptor is watched by its path. `args` holds the mode when the flags create a file.
int WatchedOpen(OpenFn real, OpenAtFn realAt, int folder, const char* path, int flags, va_list args)
{
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
    if (FolderOpenFails(flags))
    {
        return -1;
    }
    const long long createError = Setting("VELLOC_FAULT_CREATE_ERRNO");
    if (createError > 0 && (flags & O_CREAT) != 0 && PathHas(path, "VELLOC_FAULT_CHAPTER"))
    {
        errno = static_cast<int>(createError);
        return -1;
    }
    const int fd = realAt != nullptr ? realAt(folder, path, flags, mode) : real(path, flags, mode);
    return Watched(fd, path);
}

} // namespace

extern "C"
{

    int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                       void* argument)
    {
        using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
        static const CreateFn real = Next<CreateFn>("pthread_create");
        static long long started = 0;
        const long long allowed = Setting("VELLOC_FAULT_THREADS");
        if (allowed >= 0 && started >= allowed)
        {
            return EAGAIN;
        }
        ++started;
        return real(thread, attributes, start, argument);
    }

    int open(const char* path, int flags, ...)
    {
        static const OpenFn real = Next<OpenFn>("open");
        va_list args;
        va_start(args, flags);
        const int fd = WatchedOpen(real, nullptr, AT_FDCWD, path, flags, args);
        va_end(args);
        return fd;
    }

    int open64(const char* path, int flags, ...)
    {
        static const OpenFn real = Next<OpenFn>("open64");
        va_list args;
        va_start(args, flags);
        const int fd = WatchedOpen(real, nullptr, AT_FDCWD, path, flags, args);
        va_end(args);
        return fd;
    }

    int openat(int folder, const char* path, int flags, ...)
    {
        static const OpenAtFn real = Next<OpenAtFn>("openat");
        va_list args;
        va_start(args, flags);
        const int fd = WatchedOpen(nullptr, real, folder, path, flags, args);
        va_end(args);
        return fd;
    }

    int openat64(int folder, const char* path, int flags, ...)
    {
        static const OpenAtFn real = Next<OpenAtFn>("openat64");
        va_list args;
        va_start(args, flags);
        const int fd = WatchedOpen(nullptr, real, folder, path, flags, args);
        va_end(args);
        return fd;
    }

    int close(int fd)
    {
        using CloseFn = int (*)(int);
        static const CloseFn real = Next<CloseFn>("close");
        const bool chapter = WatchOf(fd) == kChapter;
        if (fd >= 0 && fd < kMaxFd)
        {
            g_watch[fd] = kNone;
        }
        const int closed = real(fd);
        if (chapter)
        {
            const int saved = errno;
            SignalOnce("VELLOC_FAULT_SIGNAL_ON_CLOSE");
            errno = saved;
        }
        return closed;
    }

    int rename(const char* from, const char* to)
    {
        using RenameFn = int (*)(const char*, const char*);
        static const RenameFn real = Next<RenameFn>("rename");
        const int renamed = real(from, to);
        if (renamed == 0 && PathHas(from, "VELLOC_FAULT_CHAPTER"))
        {
            SignalOnce("VELLOC_FAULT_SIGNAL_ON_RENAME");
        }
        return renamed;
    }

    ssize_t read(int fd, void* buffer, std::size_t size)
    {
        using ReadFn = ssize_t (*)(int, void*, std::size_t);
        static const ReadFn real = Next<ReadFn>("read");
        if (WatchOf(fd) != kSource)
        {
            return real(fd, buffer, size);
        }
        return ReadSourceInOrder(size,
                                 [&](std::size_t allowed) { return real(fd, buffer, allowed); });
    }

    ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset)
    {
        using PreadFn = ssize_t (*)(int, void*, std::size_t, off_t);
        static const PreadFn real = Next<PreadFn>("pread");
        return WatchOf(fd) == kSource ? PreadSource(real, fd, buffer, size, offset)
                                      : real(fd, buffer, size, offset);
    }

    ssize_t pread64(int fd, void* buffer, std::size_t size, off_t offset)
    {
        using PreadFn = ssize_t (*)(int, void*, std::size_t, off_t);
        static const PreadFn real = Next<PreadFn>("pread64");
        return WatchOf(fd) == kSource ? PreadSource(real, fd, buffer, size, offset)
                                      : real(fd, buffer, size, offset);
    }

    ssize_t write(int fd, const void* data, std::size_t size)
    {
        using WriteFn = ssize_t (*)(int, const void*, std::size_t);
        static const WriteFn real = Next<WriteFn>("write");
        const long long after = Setting("VELLOC_FAULT_WRITE_AFTER");
        if (WatchOf(fd) != kChapter || after < 0)
        {
            return real(fd, data, size);
        }
        if (g_written >= after)
        {
            const long long error = Setting("VELLOC_FAULT_WRITE_ERRNO");
            errno = error > 0 ? static_cast<int>(error) : ENOSPC;
            return -1;
        }
        const long long room = after - g_written;
        const std::size_t taken =
            room < static_cast<long long>(size) ? static_cast<std::size_t>(room) : size;
        const ssize_t done = real(fd, data, taken); // a short write, as a filling disk gives
        if (done > 0)
        {
            g_written += done;
        }
        return done;
    }

} // extern "C"
