#pragma once

#include <cstdio>

#include "host/program/HostOptions.h"

// One headless run of the client: the host entry points, then the frames with a fixed time step,
// then exit, with a log of what happened and a closing summary.
class HostSession {
public:
    HostSession(const HostOptions& options, std::FILE* log);
    // 0 when the run went through (however the game fared), 1 when the host could not start it.
    int run();

private:
    const HostOptions& m_options;
    std::FILE* m_out;
};
