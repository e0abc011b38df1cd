#pragma once

#include "host/program/HostDriver.h"
#include "src/update/AutoUpdateListener.h"

class HostLog;

// Hears the update manager's reports in the loading screen's place: logs each state and the
// download progress, and once the update is finished (state 5) raises the flag on which the
// application queues its start-up scripts, as the loading screen does when it shows that state.
class HostUpdateDriver : public HostDriver, public AutoUpdateListener {
public:
    explicit HostUpdateDriver(HostLog& log);
    ~HostUpdateDriver() override;  // stops listening

    // Asks for the version check (the loading screen does so once its own work is done).
    void start() override;

    void SetAutoUpdateState(int state, int value) override;
    void SetAutoUpdateProgress(int percent) override;

private:
    HostLog& m_log;
    int m_lastPercent = -1;
};
