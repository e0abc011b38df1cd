#include "engine/base/Log.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// The default sink: the line and its newline in one write, so lines of several threads (and of
// other processes on the same stream) never interleave within a line.
void writeToStandardError(void*, const char* line) {
    std::string text(line);
    text += '\n';
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    (void)written;  // a log line has nowhere to report its own failure
}

struct LogState {
    std::mutex mutex;  // guards sink and context, and serialises calls into the sink
    LogSink sink = writeToStandardError;
    void* context = nullptr;
};

LogState& state() {
    // Never destroyed: threads may still log during static destruction.
    static LogState* s = new LogState();
    return *s;
}

}  // namespace

void logv(const char* format, va_list args) {
    if (!format) return;
    char line[kMaxLogLine + 1];
    int n = std::vsnprintf(line, sizeof line, format, args);
    if (n < 0) return;
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink(s.context, line);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

void setLogSink(LogSink sink, void* context, LogSink* previousSink, void** previousContext) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (previousSink) *previousSink = s.sink == writeToStandardError ? nullptr : s.sink;
    if (previousContext) *previousContext = s.context;
    s.sink = sink ? sink : writeToStandardError;
    s.context = sink ? context : nullptr;
}

LogRecorder::LogRecorder(bool forward) : forward_(forward) {
    setLogSink(&LogRecorder::receive, this, &previousSink_, &previousContext_);
}

LogRecorder::~LogRecorder() {
    setLogSink(previousSink_, previousContext_);
}

void LogRecorder::receive(void* context, const char* line) {
    auto* self = static_cast<LogRecorder*>(context);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->lines_.emplace_back(line);
    }
    if (self->forward_) {
        if (self->previousSink_) {
            self->previousSink_(self->previousContext_, line);
        } else {
            writeToStandardError(nullptr, line);
        }
    }
}

std::vector<std::string> LogRecorder::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool LogRecorder::contains(const std::string& text) const {
    return count(text) > 0;
}

size_t LogRecorder::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) ++n;
    }
    return n;
}

void LogRecorder::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace engine
