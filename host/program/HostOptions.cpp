#include "host/program/HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/input/KeyCode.h"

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

// "X,Y" with both numbers finite.
bool toPoint(const std::string& text, fVector2& out) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    const std::string xText = text.substr(0, comma);
    const std::string yText = text.substr(comma + 1);
    char* end = nullptr;
    const float x = std::strtof(xText.c_str(), &end);
    if (xText.empty() || *end != '\0' || !std::isfinite(x)) {
        return false;
    }
    const float y = std::strtof(yText.c_str(), &end);
    if (yText.empty() || *end != '\0' || !std::isfinite(y)) {
        return false;
    }
    out = fVector2(x, y);
    return true;
}

// "X,Y:X,Y", start and target.
bool toPathQuery(const std::string& text, HostOptions::PathQuery& out) {
    const size_t colon = text.find(':');
    return colon != std::string::npos && toPoint(text.substr(0, colon), out.from) &&
           toPoint(text.substr(colon + 1), out.to);
}

// "FRAME:REST" with FRAME from 1; `rest` gets what follows the first colon.
bool toFrame(const std::string& text, int& frame, std::string& rest) {
    const size_t colon = text.find(':');
    long long number = 0;
    if (colon == std::string::npos || !toNumber(text.substr(0, colon), 1, 1000000, number)) {
        return false;
    }
    frame = static_cast<int>(number);
    rest = text.substr(colon + 1);
    return true;
}

// "FRAME:X,Y" or "FRAME:X,Y:X2,Y2".
bool toTouchGesture(const std::string& text, HostOptions::TouchGesture& out) {
    std::string points;
    if (!toFrame(text, out.frame, points)) {
        return false;
    }
    fVector2 from;
    fVector2 to;
    const size_t colon = points.find(':');
    if (colon == std::string::npos) {
        if (!toPoint(points, from)) {
            return false;
        }
    } else if (!toPoint(points.substr(0, colon), from) || !toPoint(points.substr(colon + 1), to)) {
        return false;
    }
    out.x = from.x;
    out.y = from.y;
    out.drag = colon != std::string::npos;
    out.toX = to.x;
    out.toY = to.y;
    return true;
}

// "FRAME:back", "FRAME:menu" or "FRAME:CODE".
bool toKeyPress(const std::string& text, HostOptions::KeyPress& out) {
    std::string key;
    if (!toFrame(text, out.frame, key)) {
        return false;
    }
    long long code = 0;
    if (key == "back") {
        code = engine::kKeyBack;
    } else if (key == "menu") {
        code = engine::kKeyMenu;
    } else if (!toNumber(key, 1, engine::kKeyCodeMax, code)) {
        return false;
    }
    out.keyCode = static_cast<int>(code);
    return true;
}

// "FRAME:TEXT" with non-empty TEXT.
bool toTextInput(const std::string& text, HostOptions::TextInput& out) {
    return toFrame(text, out.frame, out.text) && !out.text.empty();
}

}  // namespace

const char* HostOptions::usage() {
    return "usage: bramble-host --work DIR --assets DIR [--width W] [--height H] [--frames N]\n"
           "                    [--frame-time SECONDS] [--log FILE] [--heap-size KIB] [--heap-free KIB]\n"
           "                    [--language N] [--check-update-at FRAME] [--realtime] [--screenshot FILE.png]\n"
           "                    [--login-at FRAME --login-server HOST:PORT --login-user NAME]\n"
           "                    [--map-at FRAME [--map ID] [--find-path X,Y:X,Y]...]\n"
           "                    [--touch-at FRAME:X,Y[:X2,Y2]]... [--key-at FRAME:back|menu|CODE]...\n"
           "                    [--text-at FRAME:TEXT]...\n"
           "Runs the client headless for N frames of a fixed time step and writes what happened.\n"
           "Heap figures are in KiB; --language is the device's language value (0 English, 1 Chinese).\n"
           "--check-update-at asks the update manager for its version check at\n"
           "that frame and lets the start-up scripts load once it reports the update finished. --realtime\n"
           "makes each frame last at least its time step on the wall clock (the time step stays fixed).\n"
           "--screenshot draws every frame in software and writes the last one.\n"
           "--window shows the frames in a window instead (the mouse touches, keys are keys, closing the\n"
           "window ends the run); with --screenshot the window's last frame is read back and written.\n"
           "--login-at logs in at that frame and goes through the gate and the role list into the game;\n"
           "the password comes from the environment variable BRAMBLE_LOGIN_PASSWORD. --map-at loads map ID\n"
           "(default 1) of the map table at that frame, makes it the current map and finds each path asked\n"
           "for with --find-path (map units, y up).\n"
           "--touch-at touches the screen at view pixel X,Y (origin top-left) after that frame and lifts\n"
           "the finger after the next one; with X2,Y2 the finger moves there after the next frame and lifts\n"
           "after the one after. --key-at presses and releases the back key, the menu key or a key code\n"
           "after that frame. --text-at types TEXT (UTF-8) into the text field attached to the input\n"
           "method after that frame; TEXT <back> deletes one character backward instead.\n";
}

bool HostOptions::parse(const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--realtime" || name == "--window") {
            (name == "--realtime" ? realTime : window) = true;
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
        } else if (name == "--language") {
            ok = toNumber(value, 0, 1000, number);
            language = static_cast<int>(number);
        } else if (name == "--check-update-at" || name == "--login-at" || name == "--map-at") {
            ok = toNumber(value, 1, 1000000, number);
            (name == "--check-update-at" ? checkUpdateAt : name == "--login-at" ? loginAt : mapAt) =
                static_cast<int>(number);
        } else if (name == "--login-server") {
            loginServer = value;
            ok = !value.empty();
        } else if (name == "--login-user") {
            loginUser = value;
            ok = !value.empty();
        } else if (name == "--map") {
            ok = toNumber(value, -2147483648LL, 2147483647LL, number);
            mapId = static_cast<int>(number);
        } else if (name == "--find-path") {
            PathQuery query;
            ok = toPathQuery(value, query);
            paths.push_back(query);
        } else if (name == "--touch-at") {
            TouchGesture gesture;
            ok = toTouchGesture(value, gesture);
            touches.push_back(gesture);
        } else if (name == "--key-at") {
            KeyPress press;
            ok = toKeyPress(value, press);
            keys.push_back(press);
        } else if (name == "--text-at") {
            TextInput input;
            ok = toTextInput(value, input);
            texts.push_back(input);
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
    if (loginAt > 0 && (loginServer.empty() || loginUser.empty())) {
        error = "--login-at needs --login-server and --login-user";
        return false;
    }
    if (!paths.empty() && mapAt < 0) {
        error = "--find-path needs --map-at";
        return false;
    }
    return true;
}
