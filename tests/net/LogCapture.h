/*
 * Routes the library's log output into a static list while an object lives, since the write
 * callback receives no object pointer. Objects share that list and callback, so their lifetimes
 * must not overlap: constructing one clears the lines, destroying one detaches the callback.
 */
#pragma once

#include <string>
#include <vector>

#include "src/common/Log.h"

// Collects the library's log lines for the life of the object.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        log_setWriteFunc(&LogCapture::write);
    }
    ~LogCapture() { log_setWriteFunc(nullptr); }

    bool contains(const std::string& piece) const
    {
        for (const std::string& line : lines())
            if (line.find(piece) != std::string::npos)
                return true;
        return false;
    }
    size_t count() const { return lines().size(); }

private:
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> captured;
        return captured;
    }
    static void write(int, int, char* buf, unsigned len) { lines().emplace_back(buf, len); }
};
