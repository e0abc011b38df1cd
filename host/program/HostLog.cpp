/*
 * Formats the host's lines and takes in the engine's, and sends both through write(), which adds
 * frame and source under the lock.
 */
#include "host/program/HostLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "engine/base/Log.h"

HostLog::HostLog(std::FILE* out) : m_out(out) {
    engine::setLogSink(&HostLog::engineSink, this);
}

HostLog::~HostLog() {
    // Detaches first, so engine lines logged later do not reach a destroyed object.
    engine::setLogSink(nullptr, nullptr);
    std::lock_guard<std::mutex> guard(m_lock);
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
    // vsnprintf returns the untruncated length: for 3000 characters, only the 2047 that fit are
    // written.
    write("host", text, std::min(static_cast<size_t>(length), sizeof(text) - 1));
}

void HostLog::write(const char* source, const char* text, size_t length) {
    // Drops line ends the text brings along, since one is added below.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) {
        --length;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    std::fprintf(m_out, "[frame %4u] %-6s %.*s\n", m_frame.load(), source, static_cast<int>(length), text);
    std::fflush(m_out);
}

void HostLog::engineSink(void* context, const char* line) {
    static_cast<HostLog*>(context)->write("engine", line, std::strlen(line));
}
