#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

// The host's readable log: the one sink of the engine's log (which the library's logger writes into
// too) and the host's own lines, each prefixed with the frame it happened in (0 is start-up). Lines
// go to one stream, so they interleave in order with what the scripts print.
class HostLog {
public:
    // Becomes the engine log's sink; the stream is not owned.
    explicit HostLog(std::FILE* out);
    ~HostLog();  // gives the sink back to its default
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    void setFrame(unsigned frame) { m_frame = frame; }
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    void write(const char* source, const char* text, size_t length);
    static void engineSink(void* context, const char* line);

    std::FILE* m_out;
    std::mutex m_lock;                 // guards writes to m_out: the worker threads log too
    std::atomic<unsigned> m_frame{0};  // set by the main thread, read by whichever thread logs
};
