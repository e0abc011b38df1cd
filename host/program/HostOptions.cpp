/*
 * Turns the command line into the fields of HostOptions. parse() looks each argument up in the
 * table kOptions, whose rows either point at a switch or hold a small function that reads the next
 * argument. Those functions are built from the helpers above the table, which return false for
 * text they do not accept; parse() turns that into an error message and stops. Rules that involve
 * several options are checked once all arguments are read.
 */
#include "host/program/HostOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/input/KeyCode.h"

namespace {

// Accepts a whole decimal number from low to high and leaves `out` alone otherwise. errno is
// cleared first because strtoll sets it on overflow but does not reset it, and the check of *end
// refuses trailing text such as "12x".
bool toNumber(const std::string& text, long long low, long long high, long long& out) {
    // strtoll would turn empty text into 0 with *end at the terminator, which would pass as a
    // number.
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
    // Written as !(value > 0.0) so that "nan", which strtod accepts, is refused as well; value <=
    // 0.0 would be false for it. The time step is thus above 0 and at most 10 seconds.
    if (errno != 0 || *end != '\0' || !(value > 0.0) || value > 10.0) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// "X,Y" with both numbers finite.
bool toPoint(const std::string& text, fVector2& out) {
    // Splits at the first comma; a second one ends up in the y text and is refused there, so
    // "3,4,5" fails. The finite checks turn away "inf", "nan" and numbers too large for a float,
    // such as "1e99".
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
    // A failure in the second point may leave out.from already filled; appendTo() then drops the
    // whole item.
    const size_t colon = text.find(':');
    return colon != std::string::npos && toPoint(text.substr(0, colon), out.from) &&
           toPoint(text.substr(colon + 1), out.to);
}

// "H,H,..." with each hue from -180 to 180.
bool toHues(const std::string& text, std::vector<int>& out) {
    // The hues given replace what the list held, and a repeated option replaces the earlier one;
    // the options read with appendTo() add up instead.
    out.clear();
    size_t start = 0;
    // The <= lets a trailing comma produce one more, empty piece, which toNumber() refuses.
    // "0,150" gives 0 with start 2, then 150 with start 6, past the size of 5, and the loop ends;
    // "0," comes round again with start 2 and fails.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        long long hue = 0;
        if (!toNumber(text.substr(start, comma - start), -180, 180, hue)) {
            return false;
        }
        out.push_back(static_cast<int>(hue));
        start = comma + 1;
    }
    return !out.empty();
}

// "FRAME:REST" with FRAME from 1; `rest` gets what follows the first colon.
bool toFrame(const std::string& text, int& frame, std::string& rest) {
    // Only the first colon separates, so the rest may hold colons: "5:a:b" is frame 5 with the
    // text "a:b".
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
    // A second point makes the gesture a drag. "30:10,20:50,60" is frame 30, down at (10, 20) and
    // dragged to (50, 60); "30:10,20" is a tap, for which HostInputFeed does not read toX and toY.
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
    // The two names are tried first, since toNumber() would refuse them; anything else has to be a
    // key code from 1 to kKeyCodeMax.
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
    // The order matters: toFrame() fills out.text, and only then can it be tested.
    return toFrame(text, out.frame, out.text) && !out.text.empty();
}

// "N" with N in [low, high], stored as `int` or `long long`.
template <typename Number>
bool toBounded(const std::string& text, long long low, long long high, Number& out) {
    // The range is checked on the wide type before the cast, so nothing is cut off as long as the
    // caller's bounds fit the field's type.
    long long number = 0;
    if (!toNumber(text, low, high, number)) {
        return false;
    }
    out = static_cast<Number>(number);
    return true;
}

bool toText(const std::string& text, std::string& out) {
    out = text;
    return true;
}

bool toNonEmpty(const std::string& text, std::string& out) {
    out = text;
    return !text.empty();
}

// Reads a value into a list of what `read` makes of it.
template <typename Item>
bool appendTo(const std::string& text, bool (*read)(const std::string&, Item&), std::vector<Item>& list) {
    // Read into a local item first, so the list only grows by complete entries. They keep the
    // order of the command line, from which HostInputFeed takes the finger ids.
    Item item;
    if (!read(text, item)) {
        return false;
    }
    list.push_back(item);
    return true;
}

// The same limit is written out as a number in toFrame(); change both together.
constexpr long long kMaxFrame = 1000000;

// Every option of the host: a flag (no value) sets its switch; any other option reads the next argument.
struct Option {
    // In each row one of the two function pointers is set and the other is null. `flag` returns
    // the address of the switch, `read` stores the value and tells whether it was acceptable.
    const char* name;
    bool* (*flag)(HostOptions&);
    bool (*read)(HostOptions&, const std::string&);
};

// The lambdas capture nothing, which is what lets them convert to plain function pointers. A new
// option needs its row here and its words in usage(), and its bounds must fit the field it is
// stored in.
const Option kOptions[] = {
    {"--work", nullptr, [](HostOptions& o, const std::string& v) { return toText(v, o.workDir); }},
    {"--assets", nullptr, [](HostOptions& o, const std::string& v) { return toText(v, o.assetsDir); }},
    {"--log", nullptr, [](HostOptions& o, const std::string& v) { return toText(v, o.logPath); }},
    {"--screenshot", nullptr, [](HostOptions& o, const std::string& v) { return toText(v, o.screenshotPath); }},
    {"--width", nullptr, [](HostOptions& o, const std::string& v) { return toBounded(v, 1, 16384, o.width); }},
    {"--height", nullptr, [](HostOptions& o, const std::string& v) { return toBounded(v, 1, 16384, o.height); }},
    {"--frames", nullptr, [](HostOptions& o, const std::string& v) { return toBounded(v, 0, kMaxFrame, o.frames); }},
    {"--frame-time", nullptr, [](HostOptions& o, const std::string& v) { return toTime(v, o.frameTime); }},
    {"--heap-size", nullptr,
     [](HostOptions& o, const std::string& v) { return toBounded(v, 0, 1LL << 62, o.heapSize); }},
    {"--heap-free", nullptr,
     [](HostOptions& o, const std::string& v) { return toBounded(v, 0, 1LL << 62, o.heapFree); }},
    {"--language", nullptr, [](HostOptions& o, const std::string& v) { return toBounded(v, 0, 1000, o.language); }},
    {"--realtime", [](HostOptions& o) { return &o.realTime; }, nullptr},
    {"--window", [](HostOptions& o) { return &o.window; }, nullptr},
    {"--check-update-at", nullptr,
     [](HostOptions& o, const std::string& v) { return toBounded(v, 1, kMaxFrame, o.checkUpdateAt); }},
    {"--login-at", nullptr, [](HostOptions& o, const std::string& v) { return toBounded(v, 1, kMaxFrame, o.loginAt); }},
    {"--login-server", nullptr, [](HostOptions& o, const std::string& v) { return toNonEmpty(v, o.loginServer); }},
    {"--login-user", nullptr, [](HostOptions& o, const std::string& v) { return toNonEmpty(v, o.loginUser); }},
    {"--map-at", nullptr, [](HostOptions& o, const std::string& v) { return toBounded(v, 1, kMaxFrame, o.mapAt); }},
    {"--map", nullptr,
     [](HostOptions& o, const std::string& v) { return toBounded(v, -2147483648LL, 2147483647LL, o.mapId); }},
    {"--monster-at", nullptr,
     [](HostOptions& o, const std::string& v) { return toBounded(v, 1, kMaxFrame, o.monsterAt); }},
    {"--monster", nullptr, [](HostOptions& o, const std::string& v) { return toNonEmpty(v, o.monster); }},
    {"--monster-hues", nullptr, [](HostOptions& o, const std::string& v) { return toHues(v, o.monsterHues); }},
    {"--find-path", nullptr, [](HostOptions& o, const std::string& v) { return appendTo(v, toPathQuery, o.paths); }},
    {"--touch-at", nullptr,
     [](HostOptions& o, const std::string& v) { return appendTo(v, toTouchGesture, o.touches); }},
    {"--key-at", nullptr, [](HostOptions& o, const std::string& v) { return appendTo(v, toKeyPress, o.keys); }},
    {"--text-at", nullptr, [](HostOptions& o, const std::string& v) { return appendTo(v, toTextInput, o.texts); }},
};

// Names must match exactly, so "--width=800" is not found. The result points into the static table
// and stays valid.
const Option* findOption(const std::string& name) {
    for (const Option& option : kOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

// Written by hand, not made from kOptions, so names, defaults and limits quoted here have to be
// kept in step with the code.
const char* HostOptions::usage() {
    return "usage: bramble-host --work DIR --assets DIR [--width W] [--height H] [--frames N]\n"
           "                    [--frame-time SECONDS] [--log FILE] [--heap-size KIB] [--heap-free KIB]\n"
           "                    [--language N] [--check-update-at FRAME] [--realtime] [--screenshot FILE.png]\n"
           "                    [--login-at FRAME --login-server HOST:PORT --login-user NAME]\n"
           "                    [--map-at FRAME [--map ID] [--find-path X,Y:X,Y]...]\n"
           "                    [--monster-at FRAME [--monster NAME] [--monster-hues H,H...]]\n"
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
           "--monster-at shows the frame-part sprite data NAME (default monster/gloop) in the running scene\n"
           "at that frame, once for each hue (default 0,150), playing idle and walk in eight directions.\n"
           "--touch-at touches the screen at view pixel X,Y (origin top-left) after that frame and lifts\n"
           "the finger after the next one; with X2,Y2 the finger moves there after the next frame and lifts\n"
           "after the one after. --key-at presses and releases the back key, the menu key or a key code\n"
           "after that frame. --text-at types TEXT (UTF-8) into the text field attached to the input\n"
           "method after that frame; TEXT <back> deletes one character backward instead.\n";
}

// Fills the fields as it goes and stops at the first problem, so after false the options may be
// partly set and should not be used. `error` is written only on failure.
bool HostOptions::parse(const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        const Option* option = findOption(name);
        if (option == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        // A flag takes no value, so the next argument is read as an option name again.
        if (option->flag != nullptr) {
            *option->flag(*this) = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "missing value for " + name;
            return false;
        }
        // The next argument is the value whatever it looks like. This lets "--monster-hues -30"
        // work, but also makes "--log --realtime" a log path named "--realtime".
        const std::string& value = args[++i];
        if (!option->read(*this, value)) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    // These checks wait until the loop is done, so the options may come in any order.
    if (workDir.empty() || assetsDir.empty()) {
        error = "--work and --assets are required";
        return false;
    }
    if (loginAt > 0 && (loginServer.empty() || loginUser.empty())) {
        error = "--login-at needs --login-server and --login-user";
        return false;
    }
    // A frame read from --map-at is at least 1, so a negative one means that no map was asked for
    // and there is nothing to find a path on.
    if (!paths.empty() && mapAt < 0) {
        error = "--find-path needs --map-at";
        return false;
    }
    return true;
}
