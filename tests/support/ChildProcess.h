#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace test_support {

// Where a child program's standard output goes.
enum class ChildOutput {
    Inherit,            // to this process's standard output
    Discard,            // to /dev/null
    Capture,            // into ProgramRun::output; standard error stays this process's
    CaptureWithErrors,  // standard output and standard error, interleaved, into ProgramRun::output
};

struct ProgramRun {
    int status = -1;     // the exit status; -1 when it could not start or did not exit normally
    std::string output;  // what ChildOutput asked to keep
};

// Starts argv[0] (looked up on PATH when it holds no "/") with the other items as its arguments, no
// shell between. inFd, outFd and errFd become its standard input, output and error; -1 leaves one as
// it is here. The pid, or -1 when it could not be started.
pid_t startProgram(const std::vector<std::string>& argv, int inFd = -1, int outFd = -1, int errFd = -1);

// Runs a program to its end. With `input`, those bytes are its standard input.
ProgramRun runProgram(const std::vector<std::string>& argv, ChildOutput output = ChildOutput::Inherit,
                      const std::optional<std::string>& input = std::nullopt);

}  // namespace test_support
