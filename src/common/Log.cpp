#include "src/common/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"

namespace {

const char* levelName(int level) {
    static const char* const names[] = {"error", "warn", "info", "debug"};
    // Levels outside the table print no tag, like level 0.
    if (level < LOGLEVEL_ERROR || level > LOGLEVEL_DEBUG) return nullptr;
    return names[level - 1];
}

// Copies the system's text for `err` into [pos, end), cut to fit; returns the characters stored.
int appendErrorText(char* pos, char* end, int err) {
    char text[256];
    const char* msg = strerror_r(err, text, sizeof text);
    return slprintf(pos, end, "%s", msg);
}

}  // namespace

int vslprintf(char* pos, char* end, const char* format, va_list args) {
    if (pos >= end) return 0;
    const size_t room = static_cast<size_t>(end - pos);
    const int n = vsnprintf(pos, room, format, args);
    if (n < 0) return 0;
    if (static_cast<size_t>(n) >= room - 1) return static_cast<int>(room - 1);
    return n;
}

int slprintf(char* pos, char* end, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vslprintf(pos, end, format, args);
    va_end(args);
    return n;
}

void log_core(int level, int fd, int err, const char* format, ...) {
    if (fd == -1) return;

    char buf[LOG_LINE_BUFFER];
    // The text may run up to byte LOG_LINE_MAX_TEXT - 1; its zero lands at LOG_LINE_MAX_TEXT at most.
    char* const end = buf + LOG_LINE_MAX_TEXT + 1;
    char* pos = buf;

    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    pos += slprintf(pos, end, "%02u-%02u %02u:%02u ", unsigned(local.tm_mon + 1), unsigned(local.tm_mday),
                    unsigned(local.tm_hour), unsigned(local.tm_min));
    if (const char* name = levelName(level)) pos += slprintf(pos, end, "[%s] ", name);

    va_list args;
    va_start(args, format);
    pos += vslprintf(pos, end, format, args);
    va_end(args);

    char* const lastText = end - 1;  // where the terminating zero goes when the text is full
    if (err != 0 && pos < lastText) {
        pos += slprintf(pos, end, " (%u: ", unsigned(err));
        if (pos < lastText) pos += appendErrorText(pos, end, err);
        if (pos < lastText) *pos++ = ')';
    }
    *pos = '\0';
    engine::log("%s", buf);
}

void log_assertFailed(const char* expr, const char* file, int line) {
    log_core(LOGLEVEL_NONE, 1, 0, "Assertion failed: %s (%s:%d)\n", expr, file, line);
    abort();
}
