// posix_spawn with redirected output, no shell in between.
#include "tests/support/run_program.h"

#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace velloc::test
{

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder, std::vector<std::string> environment,
                         const ProgramOutputs& outputs)
{
    const std::filesystem::path outPath = outputs.out.empty() ? folder / ".stdout" : outputs.out;
    const std::filesystem::path errPath = outputs.err.empty() ? folder / ".stderr" : outputs.err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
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
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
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
