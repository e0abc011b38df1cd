#pragma once

#include <cstdarg>

// The line logger and the bounded formatting it is built on.
//
// A log line is "MM-DD hh:mm [level] message (errno: text)" built in one stack buffer and handed to
// a replaceable output function, so tests and hosts can capture lines.

enum LogLevel
{
    LOGLEVEL_NONE = 0,  // no tag
    LOGLEVEL_ERROR = 1,
    LOGLEVEL_WARN = 2,
    LOGLEVEL_INFO = 3,
    LOGLEVEL_DEBUG = 4,
};

// Output function: (descriptor, level, text, length). The buffer always has at least two writable
// bytes after `length`, so an output may append a line feed and a terminating zero in place.
typedef void (*log_write_func)(int fd, int level, char* buf, unsigned len);

// Size of the buffer a line is built in, and the last byte position its text may reach.
const unsigned LOG_LINE_BUFFER = 2048;
const unsigned LOG_LINE_MAX_TEXT = 2045;

// Formats into [pos, end) and returns the number of characters stored (never reaching end), so
// pieces chain with `pos += slprintf(pos, end, ...)`. Returns 0 when pos >= end or on a format error.
int vslprintf(char* pos, char* end, const char* format, va_list args);
int slprintf(char* pos, char* end, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Logs one line at `level` to descriptor `fd` (-1 logs nothing); a non-zero `err` appends the
// system's text for that error number.
void log_core(int level, int fd, int err, const char* format, ...) __attribute__((format(printf, 4, 5)));

// Installs the output function; null restores defaultWrite. Install before other threads log.
void log_setWriteFunc(log_write_func func);

// Appends a line feed and writes the line to the descriptor in one write call.
void defaultWrite(int fd, int level, char* buf, unsigned len);

// Logs "Assertion failed: expr (file:line)" at level 0 to descriptor 1 and aborts.
[[noreturn]] void log_assertFailed(const char* expr, const char* file, int line);

#define LOG_ASSERT(expr) ((expr) ? (void)0 : log_assertFailed(#expr, __FILE__, __LINE__))
