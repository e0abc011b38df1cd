/*
 * Starts child programs with fork and exec, and runs one to its end while collecting its output.
 * runProgram prepares the descriptors for the input and output, hands them to startProgram, drains
 * the pipe and only then waits for the exit status. Draining comes first because a child that
 * fills the pipe would block while this process waited for it to end.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace test_support {

pid_t startProgram(const std::vector<std::string>& argv, int inFd, int outFd, int errFd) {
    if (argv.empty()) return -1;
    // Everything the child needs is made before fork: after it only async-signal-safe calls follow.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // dup2 leaves close-on-exec off on the new descriptor, so the standard streams survive
        // exec while originals opened with O_CLOEXEC are closed by it.
        if (inFd >= 0) dup2(inFd, STDIN_FILENO);
        if (outFd >= 0) dup2(outFd, STDOUT_FILENO);
        if (errFd >= 0) dup2(errFd, STDERR_FILENO);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and the unflushed stdio buffers that were copied from the
        // parent. A program that cannot be executed therefore shows as exit status 127.
        _exit(127);
    }
    return pid;
}

ProgramRun runProgram(const std::vector<std::string>& argv, ChildOutput output,
                      const std::optional<std::string>& input) {
    ProgramRun run;
    // The input goes through an unlinked temporary file, so a child that writes before it has read
    // everything cannot block against this process.
    FILE* inputFile = nullptr;
    if (input) {
        inputFile = std::tmpfile();
        if (!inputFile) return run;
        std::fwrite(input->data(), 1, input->size(), inputFile);
        // The child reads through the descriptor and shares its file offset, so the buffered bytes
        // must reach the file and the offset must return to 0 before fork.
        std::fflush(inputFile);
        std::rewind(inputFile);
    }
    const int inFd = inputFile ? fileno(inputFile) : -1;

    int pipeFds[2] = {-1, -1};
    int outFd = -1;
    int errFd = -1;
    if (output == ChildOutput::Discard) {
        outFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    } else if (output == ChildOutput::Capture || output == ChildOutput::CaptureWithErrors) {
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            if (inputFile) std::fclose(inputFile);
            return run;
        }
        outFd = pipeFds[1];
        if (output == ChildOutput::CaptureWithErrors) errFd = pipeFds[1];
    }

    const pid_t pid = startProgram(argv, inFd, outFd, errFd);
    // While this process holds the write end open, the read loop below would never see the end of
    // the output.
    if (outFd >= 0) close(outFd);
    if (pipeFds[0] >= 0) {
        char chunk[4096];
        for (;;) {
            const ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
            if (got > 0) {
                run.output.append(chunk, static_cast<size_t>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        close(pipeFds[0]);
    }
    if (inputFile) std::fclose(inputFile);
    if (pid <= 0) return run;

    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A child ended by a signal has no exit status, so run.status stays -1.
    if (waited == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace test_support
