// Running a program of ours as a script would, with its output streams captured.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velloc::test
{

struct ProgramResult
{
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Files to send a program's standard output or error to instead of capturing it (/dev/full, say);
// an empty path means captured.
struct ProgramOutputs
{
    std::filesystem::path out;
    std::filesystem::path err;
};

// Runs `program` with `args` in `folder` (standard output and error go to files there, read
// back and removed, unless `outputs` sends them elsewhere; a stream sent elsewhere reads back
// empty). `environment` holds NAME=value entries; empty means this process's own.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder,
                         std::vector<std::string> environment = {},
                         const ProgramOutputs& outputs = {});

} // namespace velloc::test
