#include "host/program/HostUpdateDriver.h"

#include "host/program/HostLog.h"
#include "src/update/AutoUpdateMgr.h"

namespace {

const char* stateName(int state) {
    static const char* const names[] = {"not started",  "fetching the update list", "new application needed",
                                        "downloading",  "unpacking",                "finished",
                                        "request failed", "unpacking failed",       "checking the version",
                                        "packs waiting for the go-ahead"};
    return state >= 0 && state < 10 ? names[state] : "unknown";
}

}  // namespace

HostUpdateDriver::HostUpdateDriver(HostLog& log) : m_log(log) {
    AutoUpdateMgr::sharedAutoUpdateMgr()->SetListener(this);
}

HostUpdateDriver::~HostUpdateDriver() {
    AutoUpdateMgr::sharedAutoUpdateMgr()->SetListener(nullptr);
}

void HostUpdateDriver::checkUpdate() {
    const bool started = AutoUpdateMgr::sharedAutoUpdateMgr()->CheckUpdate();
    m_log.line("asked for the version check: %s", started ? "request sent" : "no request");
}

void HostUpdateDriver::SetAutoUpdateState(int state, int value) {
    m_log.line("update state %d (%s), value %d", state, stateName(state), value);
    if (state == 5) {
        m_log.line("update finished: the start-up scripts may load");
        AutoUpdateMgr::GIsStartLoading = true;
    }
}

void HostUpdateDriver::SetAutoUpdateProgress(int percent) {
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        m_log.line("update download %d%%", percent);
    }
}
