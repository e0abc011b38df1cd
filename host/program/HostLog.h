#pragma once

#include <atomic>
#include <cstdio>
#include <string>

// The host's readable log: every line of the engine's log and of the library's logger, and the
// host's own lines, each prefixed with the frame it happened in (0 is start-up). Lines go to one
// stream, so they interleave in order with what the scripts print.
class HostLog {
public:
    // Takes over both logs; the stream is not owned.
    explicit HostLog(std::FILE* out);
    ~HostLog();  // gives both logs back to their defaults
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    void setFrame(unsigned frame) { m_frame = frame; }
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    void write(const char* source, const char* text, size_t length);
    static void engineSink(void* context, const char* line);
    static void coreSink(int fd, int level, char* buf, unsigned len);

    std::FILE* m_out;
    std::atomic<unsigned> m_frame{0};  // set by the main thread, read by whichever thread logs
};
