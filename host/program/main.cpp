// bramble-host: the desktop host that stands in for the phone and runs the client headless.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/program/HostOptions.h"
#include "host/program/HostSession.h"

int main(int argc, char** argv) {
    // Skips the program name, so args[0] is the first real argument.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the first argument and is answered before parsing, so options
    // after it are not checked.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(HostOptions::usage(), stdout);
        return 0;
    }
    HostOptions options;
    std::string error;
    if (!options.parse(args, error)) {
        std::fprintf(stderr, "bramble-host: %s\n%s", error.c_str(), HostOptions::usage());
        // Status 2 marks a bad command line or an unwritable log, apart from the 1 that run()
        // gives when the host cannot start.
        return 2;
    }
    std::FILE* log = stdout;
    if (!options.logPath.empty()) {
        log = std::fopen(options.logPath.c_str(), "w");
        if (log == nullptr) {
            std::fprintf(stderr, "bramble-host: cannot write %s: %s\n", options.logPath.c_str(), std::strerror(errno));
            return 2;
        }
    }
    // The session keeps a reference to options and the log pointer, so both must outlast run();
    // the log is closed only afterwards.
    const int status = HostSession(options, log).run();
    if (log != stdout) {
        std::fclose(log);
    }
    return status;
}
