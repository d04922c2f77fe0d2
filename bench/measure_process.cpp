// Runs one command and reports its whole-process wall time and peak resident memory.
//
//   velloc_measure [-t SECONDS] -o RESULT_FILE -- COMMAND [ARG]...
//
// RESULT_FILE receives one line: "<wall seconds> <peak RSS KiB> <status>", where status is the
// exit code, "signal:N", or "timeout" (the command was killed after SECONDS). The command's own
// stdout and stderr are left as they are.
//
// Why a launcher of its own: the kernel carries the peak RSS of the process that forks into the
// child's figure across exec, so a measurement taken from a Python parent reports the
// interpreter's size (10 MB and more) for a program that uses 2. This process stays small, and
// it starts the clock right before fork and stops it when the child's exit is signalled, so the
// time excludes the launcher's own start-up.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

double Seconds(const timespec& from, const timespec& to)
{
    return static_cast<double>(to.tv_sec - from.tv_sec) +
           static_cast<double>(to.tv_nsec - from.tv_nsec) * 1e-9;
}

int Usage()
{
    std::fprintf(stderr, "usage: velloc_measure [-t SECONDS] -o RESULT_FILE -- COMMAND [ARG]...\n");
    return 64;
}

} // namespace

int main(int argc, char** argv)
{
    double timeout = 0; // 0: none
    const char* resultPath = nullptr;
    int i = 1;
    for (; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-t") == 0 && i + 1 < argc)
        {
            timeout = std::atof(argv[++i]);
        }
        else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
        {
            resultPath = argv[++i];
        }
        else if (std::strcmp(argv[i], "--") == 0)
        {
            ++i;
            break;
        }
        else
        {
            return Usage();
        }
    }
    if (resultPath == nullptr || i >= argc)
    {
        return Usage();
    }

    // SIGCHLD is blocked so that its arrival can be waited for with a deadline.
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, nullptr);

    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0)
    {
        std::perror("velloc_measure: fork");
        return 70;
    }
    if (child == 0)
    {
        sigprocmask(SIG_UNBLOCK, &childSignal, nullptr);
        execvp(argv[i], argv + i);
        std::fprintf(stderr, "velloc_measure: cannot run '%s': %s\n", argv[i],
                     std::strerror(errno));
        _exit(127);
    }

    bool timedOut = false;
    for (;;)
    {
        int got = 0;
        if (timeout > 0)
        {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const double left = timeout - Seconds(start, now);
            if (left <= 0)
            {
                timedOut = true;
                break;
            }
            timespec wait{};
            wait.tv_sec = static_cast<time_t>(left);
            wait.tv_nsec = static_cast<long>((left - static_cast<double>(wait.tv_sec)) * 1e9);
            got = sigtimedwait(&childSignal, nullptr, &wait);
        }
        else
        {
            got = sigwaitinfo(&childSignal, nullptr);
        }
        if (got == SIGCHLD)
        {
            break; // our only child has stopped or ended
        }
        if (got < 0 && errno == EAGAIN)
        {
            timedOut = true;
            break;
        }
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (timedOut)
    {
        kill(child, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR)
    {
    }

    FILE* result = std::fopen(resultPath, "w");
    if (result == nullptr)
    {
        std::perror("velloc_measure: result file");
        return 73;
    }
    std::fprintf(result, "%.6f %ld ", Seconds(start, end), usage.ru_maxrss);
    if (timedOut)
    {
        std::fprintf(result, "timeout\n");
    }
    else if (WIFSIGNALED(status))
    {
        std::fprintf(result, "signal:%d\n", WTERMSIG(status));
    }
    else
    {
        std::fprintf(result, "%d\n", WEXITSTATUS(status));
    }
    return std::fclose(result) == 0 ? 0 : 73;
}
