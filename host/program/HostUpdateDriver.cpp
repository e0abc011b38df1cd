/*
 * Registers the driver with the shared update manager for as long as it lives, starts the version
 * check on request and turns the reports that come back into log lines. Control leaves through
 * start() and returns through the two callbacks. The finished state is the one report that also
 * changes something outside the driver.
 */
#include "host/program/HostUpdateDriver.h"

#include "host/program/HostLog.h"
#include "src/update/AutoUpdateMgr.h"

namespace {

const char* stateName(int state) {
    switch (state) {
        case UPDATE_STATE_NOT_STARTED:
            return "not started";
        case UPDATE_STATE_FETCHING_LIST:
            return "fetching the update list";
        case UPDATE_STATE_NEW_APP_NEEDED:
            return "new application needed";
        case UPDATE_STATE_DOWNLOADING:
            return "downloading";
        case UPDATE_STATE_UNPACKING:
            return "unpacking";
        case UPDATE_STATE_FINISHED:
            return "finished";
        case UPDATE_STATE_REQUEST_FAILED:
            return "request failed";
        case UPDATE_STATE_UNPACK_FAILED:
            return "unpacking failed";
        case UPDATE_STATE_CHECKING_VERSION:
            return "checking the version";
        case UPDATE_STATE_PACKS_WAITING:
            return "packs waiting for the go-ahead";
    }
    return "unknown";
}

}  // namespace

HostUpdateDriver::HostUpdateDriver(HostLog& log) : m_log(log) {
    // Registered before start() can run, so a report made during CheckUpdate() already has its
    // listener.
    AutoUpdateMgr::sharedAutoUpdateMgr()->SetListener(this);
}

HostUpdateDriver::~HostUpdateDriver() {
    // The manager was given a raw pointer to this object, which must not be used once the driver
    // is gone.
    AutoUpdateMgr::sharedAutoUpdateMgr()->SetListener(nullptr);
}

void HostUpdateDriver::start() {
    const bool started = AutoUpdateMgr::sharedAutoUpdateMgr()->CheckUpdate();
    m_log.line("asked for the version check: %s", started ? "request sent" : "no request");
}

void HostUpdateDriver::SetAutoUpdateState(int state, int value) {
    m_log.line("update state %d (%s), value %d", state, stateName(state), value);
    if (state == UPDATE_STATE_FINISHED) {
        m_log.line("update finished: the start-up scripts may load");
        AutoUpdateMgr::GIsStartLoading = true;
    }
}

void HostUpdateDriver::SetAutoUpdateProgress(int percent) {
    // The last value starts at -1, so a first report of 0 is logged; reports of 0, 0, 5, 5 give
    // two lines.
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        m_log.line("update download %d%%", percent);
    }
}
