#pragma once

// Receives the update manager's reports, under the loading screen's operation names: a state (with its
// value, the total size in bytes for state 9) and the download percentage while state 3 lasts.
class AutoUpdateListener {
public:
    virtual ~AutoUpdateListener() = default;
    virtual void SetAutoUpdateState(int state, int value) = 0;
    virtual void SetAutoUpdateProgress(int percent) = 0;
};
