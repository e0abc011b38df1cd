#pragma once

#include <cstdarg>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The engine's log: one line per call, handed to one sink. The default sink writes the line and a newline
// to standard error. A line longer than kMaxLogLine bytes is cut there; one trailing newline of the
// formatted text is dropped (the sink adds its own line ends). Safe to call from any thread: the sink is
// called under the log's lock, one line at a time.
constexpr size_t kMaxLogLine = 16 * 1024;

using LogSink = void (*)(void* context, const char* line);

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

// Installs a sink (null restores the default). Returns the previous sink and its context through the
// optional out-parameters, so a caller can put it back.
void setLogSink(LogSink sink, void* context, LogSink* previousSink = nullptr, void** previousContext = nullptr);

// Keeps every log line while it exists, for tests and for the host's readable run log. It installs itself
// as the sink and puts the previous sink back when destroyed; with forward set it also passes each line
// on to the previous sink.
class LogRecorder {
public:
    explicit LogRecorder(bool forward = false);
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::string> lines() const;
    // True when some line contains `text`.
    bool contains(const std::string& text) const;
    // Number of lines that contain `text`.
    size_t count(const std::string& text) const;
    void clear();

private:
    static void receive(void* context, const char* line);

    mutable std::mutex mutex_;  // guards lines_
    std::vector<std::string> lines_;
    bool forward_;
    LogSink previousSink_ = nullptr;
    void* previousContext_ = nullptr;
};

}  // namespace engine
