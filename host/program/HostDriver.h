#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "host/program/HostOptions.h"

class HostLog;

// One piece of the game that the host plays in the scripts' place for a run (the update check, the
// login, the world). The session makes each at the frame the options name, so the managers it uses are
// first made where the game makes them, starts it, and asks it for its summary lines at the end.
class HostDriver {
public:
    virtual ~HostDriver() = default;
    // The driver's work at its frame: asks for the check, connects, loads the map.
    virtual void start() = 0;
    // Lines for the closing summary; none by default.
    virtual void logSummary() const {}

    // When a driver is made, and how.
    struct Start {
        int frame;
        std::function<std::unique_ptr<HostDriver>()> make;
    };
    // The drivers the options ask for, in the order they are listed here; a new driver is one more entry.
    static std::vector<Start> schedule(const HostOptions& options, HostLog& log);
};
