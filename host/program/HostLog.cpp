#include "host/program/HostLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "src/common/Log.h"

namespace {

// The library's logger takes a plain function, so it reaches the log through this pointer. The
// host has one log for its whole run; the lock keeps lines from worker threads whole.
HostLog* g_hostLog = nullptr;
std::mutex g_hostLogLock;  // guards g_hostLog and writes to the stream

}  // namespace

HostLog::HostLog(std::FILE* out) : m_out(out) {
    {
        std::lock_guard<std::mutex> guard(g_hostLogLock);
        g_hostLog = this;
    }
    engine::setLogSink(&HostLog::engineSink, this);
    log_setWriteFunc(&HostLog::coreSink);
}

HostLog::~HostLog() {
    engine::setLogSink(nullptr, nullptr);
    log_setWriteFunc(nullptr);
    std::lock_guard<std::mutex> guard(g_hostLogLock);
    g_hostLog = nullptr;
    std::fflush(m_out);
}

void HostLog::line(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (length < 0) {
        return;
    }
    std::lock_guard<std::mutex> guard(g_hostLogLock);
    write("host", text, std::min(static_cast<size_t>(length), sizeof(text) - 1));
}

void HostLog::write(const char* source, const char* text, size_t length) {
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) {
        --length;
    }
    std::fprintf(m_out, "[frame %4u] %-6s %.*s\n", m_frame.load(), source, static_cast<int>(length), text);
    std::fflush(m_out);
}

void HostLog::engineSink(void* context, const char* line) {
    std::lock_guard<std::mutex> guard(g_hostLogLock);
    static_cast<HostLog*>(context)->write("engine", line, std::strlen(line));
}

void HostLog::coreSink(int, int, char* buf, unsigned len) {
    std::lock_guard<std::mutex> guard(g_hostLogLock);
    if (g_hostLog != nullptr) {
        g_hostLog->write("lib", buf, len);
    }
}
