#pragma once

#include <cstdarg>

// The line logger and the bounded formatting it is built on.
//
// A log line is "MM-DD hh:mm [level] message (errno: text)" built in one stack buffer and handed to
// the engine's log (engine/base/Log.h), so the library's lines and the engine's reach the one sink:
// the host's log, a test's LogRecorder, or standard error.

enum LogLevel {
    LOGLEVEL_NONE = 0,  // no tag
    LOGLEVEL_ERROR = 1,
    LOGLEVEL_WARN = 2,
    LOGLEVEL_INFO = 3,
    LOGLEVEL_DEBUG = 4,
};

// Size of the buffer a line is built in, and the last byte position its text may reach.
const unsigned LOG_LINE_BUFFER = 2048;
const unsigned LOG_LINE_MAX_TEXT = 2045;

// Formats into [pos, end) and returns the number of characters stored (never reaching end), so
// pieces chain with `pos += slprintf(pos, end, ...)`. Returns 0 when pos >= end or on a format error.
int vslprintf(char* pos, char* end, const char* format, va_list args);
int slprintf(char* pos, char* end, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Logs one line at `level` into the engine's log; a non-zero `err` appends the system's text for that
// error number. A descriptor `fd` of -1 logs nothing; any other value names the stream the caller
// meant (1 or 2) and is otherwise not used: every line goes to the one sink.
void log_core(int level, int fd, int err, const char* format, ...) __attribute__((format(printf, 4, 5)));

// Logs "Assertion failed: expr (file:line)" at level 0 and aborts.
[[noreturn]] void log_assertFailed(const char* expr, const char* file, int line);

#define LOG_ASSERT(expr) ((expr) ? (void)0 : log_assertFailed(#expr, __FILE__, __LINE__))
