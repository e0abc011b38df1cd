#include "host/program/HostOptions.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool toNumber(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool toTime(const std::string& text, float& out) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !(value > 0.0) || value > 10.0) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

}  // namespace

const char* HostOptions::usage() {
    return "usage: bramble-host --work DIR --assets DIR [--width W] [--height H] [--frames N]\n"
           "                    [--frame-time SECONDS] [--log FILE] [--heap-size KIB] [--heap-free KIB]\n"
           "                    [--check-update-at FRAME] [--realtime] [--screenshot FILE.png]\n"
           "Runs the client headless for N frames of a fixed time step and writes what happened.\n"
           "Heap figures are in KiB. --check-update-at asks the update manager for its version check at\n"
           "that frame and lets the start-up scripts load once it reports the update finished. --realtime\n"
           "makes each frame last at least its time step on the wall clock (the time step stays fixed).\n"
           "--screenshot draws every frame in software and writes the last one.\n";
}

bool HostOptions::parse(const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--realtime") {
            realTime = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "missing value for " + name;
            return false;
        }
        const std::string& value = args[++i];
        long long number = 0;
        bool ok = true;
        if (name == "--work") {
            workDir = value;
        } else if (name == "--assets") {
            assetsDir = value;
        } else if (name == "--log") {
            logPath = value;
        } else if (name == "--screenshot") {
            screenshotPath = value;
        } else if (name == "--frame-time") {
            ok = toTime(value, frameTime);
        } else if (name == "--width" || name == "--height") {
            ok = toNumber(value, 1, 16384, number);
            (name == "--width" ? width : height) = static_cast<int>(number);
        } else if (name == "--frames") {
            ok = toNumber(value, 0, 1000000, number);
            frames = static_cast<int>(number);
        } else if (name == "--heap-size" || name == "--heap-free") {
            ok = toNumber(value, 0, (1LL << 62), number);
            (name == "--heap-size" ? heapSize : heapFree) = number;
        } else if (name == "--check-update-at") {
            ok = toNumber(value, 1, 1000000, number);
            checkUpdateAt = static_cast<int>(number);
        } else {
            error = "unknown option " + name;
            return false;
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    if (workDir.empty() || assetsDir.empty()) {
        error = "--work and --assets are required";
        return false;
    }
    return true;
}
