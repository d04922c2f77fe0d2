// posix_spawn (CreateProcessW on Windows) with redirected output, no shell in between.
#include "tests/support/run_program.h"

#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

// The current process's environment, handed to posix_spawn when the caller passes none.
extern char** environ;
#endif

namespace velloc::test
{

#if defined(_WIN32)
namespace
{

std::wstring Wide(const std::string& utf8)
{
    return std::filesystem::u8path(utf8).wstring();
}

// One argument as the C run-time and CommandLineToArgvW read it back: quoted when it holds a
// space, a tab or a quote (or is empty), a quote escaped, and the backslashes before a quote or
// the closing quote doubled.
void AppendArgument(std::wstring& line, const std::wstring& arg)
{
    if (!line.empty())
    {
        line += L' ';
    }
    // Written bare only when non-empty and free of spaces, tabs and quotes.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
    {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        // Example: the argument a\"b is written as "a\\\"b". Backslashes before any other
        // character stay as they are.
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

HANDLE OpenOutput(const std::filesystem::path& path)
{
    // Marking the handle inheritable, together with bInheritHandles TRUE, lets the child use it as
    // its standard stream. CREATE_ALWAYS truncates any old file.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace
#endif

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder, std::vector<std::string> environment,
                         const ProgramOutputs& outputs)
{
    // Without a given path, output is captured in a dot file inside the working folder.
    const std::filesystem::path outPath = outputs.out.empty() ? folder / ".stdout" : outputs.out;
    const std::filesystem::path errPath = outputs.err.empty() ? folder / ".stderr" : outputs.err;
#if defined(_WIN32)
    std::wstring line;
    AppendArgument(line, Wide(program));
    for (const std::string& arg : args)
    {
        AppendArgument(line, Wide(arg));
    }
    // NAME=value entries, each ended by a NUL, and one more NUL after the last.
    std::wstring block;
    for (const std::string& entry : environment)
    {
        block += Wide(entry);
        block += L'\0';
    }
    block += L'\0';

    ProgramResult result;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = OpenOutput(outPath);
    startup.hStdError = OpenOutput(errPath);
    PROCESS_INFORMATION process{};
    // Short-circuits: CreateProcessW is not attempted if either output file failed to open. The
    // command-line buffer must be writable, hence line.data().
    const bool started =
        startup.hStdOutput != INVALID_HANDLE_VALUE && startup.hStdError != INVALID_HANDLE_VALUE &&
        CreateProcessW(Wide(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, environment.empty() ? nullptr : block.data(),
                       folder.c_str(), &startup, &process);
    // Read before CloseHandle can overwrite the error code.
    const DWORD error = GetLastError();
    // The parent closes its own copies; the child keeps the inherited ones.
    for (HANDLE output : {startup.hStdOutput, startup.hStdError})
    {
        if (output != INVALID_HANDLE_VALUE)
        {
            CloseHandle(output);
        }
    }
    if (!started)
    {
        ADD_FAILURE() << "cannot start " << program << ": system error " << error;
        // On failure the result keeps status -1 and empty output.
        return result;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    result.status = static_cast<int>(code);
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The child changes into `folder` before the program starts.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers refer into `all` and the by-value `environment`, both alive until posix_spawn
    // returns.
    std::vector<char*> argv;
    for (std::string& arg : all)
    {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
    {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                    environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProgramResult result;
    if (spawned != 0)
    {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        return result;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A child ended by a signal reports 128 plus the signal number, so SIGKILL (9) gives 137.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
#endif
    // Only captured files are read back and removed; streams sent elsewhere are left in place and
    // read back empty.
    if (outputs.out.empty())
    {
        result.out = ReadFileBytes(outPath);
        std::filesystem::remove(outPath);
    }
    if (outputs.err.empty())
    {
        result.err = ReadFileBytes(errPath);
        std::filesystem::remove(errPath);
    }
    return result;
}

} // namespace velloc::test
