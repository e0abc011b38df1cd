#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace storage_test {

// While alive, the calling thread's file permission checks apply even when it runs as root: the
// capability that overrides them is dropped from the thread's effective set and raised again at
// the end. Active() is false when the capability could not be dropped.
class FilePermissionsEnforced {
public:
    FilePermissionsEnforced() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~FilePermissionsEnforced() {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    FilePermissionsEnforced(const FilePermissionsEnforced&) = delete;
    FilePermissionsEnforced& operator=(const FilePermissionsEnforced&) = delete;

    bool Active() const { return active_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool active_ = false;
};

}  // namespace storage_test
