#include "src/common/RuntimeServices.h"

namespace {
// The one process-wide pointer to the running runtime: written by the runtime on the main thread
// before its workers start and after they have stopped.
RuntimeServices* s_live = nullptr;
}  // namespace

RuntimeServices* RuntimeServices::Live() {
    return s_live;
}

void RuntimeServices::SetLive(RuntimeServices* services) {
    s_live = services;
}

RuntimeServices* RuntimeServices::LiveFor(const char* accessor) {
    if (!s_live) log_core(LOGLEVEL_WARN, 2, 0, "%s: no runtime is running", accessor);
    return s_live;
}
