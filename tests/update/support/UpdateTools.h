#pragma once

#include <string>
#include <vector>

#include "tests/support/ServerProcess.h"

// The reference update service as a child process on 127.0.0.1, serving one folder.
class UpdateServerProcess {
public:
    explicit UpdateServerProcess(const std::string& root);

    // 0 when the service did not start.
    int port() const { return m_server.port(); }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    // The request targets the service has seen, oldest first.
    std::vector<std::string> requests() const;

private:
    test_support::ServerProcess m_server;
};

// Runs a program (the first item, a path) with the arguments, its output discarded; true when it exits
// with 0.
bool runTool(const std::vector<std::string>& command);
// Runs tools/updatepack/updatepack.py with the arguments.
bool runUpdatePack(const std::vector<std::string>& args);

// A plain GET through libcurl; the body, or empty on failure.
std::string httpGet(const std::string& url);
