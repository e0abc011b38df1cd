/*
 * Runs the Python update server and pack tool as child processes and talks to the server through
 * libcurl, so that tests can see what it was asked for.
 */
#include "tests/update/support/UpdateTools.h"

#include <curl/curl.h>

#include <sstream>

#include "tests/support/ChildProcess.h"

namespace {

// libcurl ends the transfer with an error if the returned count differs from the bytes it passed
// in.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}  // namespace

// Port 0 lets the system pick a free port; baseUrl() takes the actual one from port().
UpdateServerProcess::UpdateServerProcess(const std::string& root)
    : m_server({BRAMBLE_PYTHON, BRAMBLE_SOURCE_DIR "/servers/update/update_server.py", "--root", root, "--port", "0"}) {
}

std::string UpdateServerProcess::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/";
}

// The log is itself fetched over HTTP, so a failed fetch gives an empty list, just like no
// requests.
std::vector<std::string> UpdateServerProcess::requests() const {
    std::istringstream lines(httpGet(baseUrl() + "_log"));
    std::vector<std::string> result;
    for (std::string line; std::getline(lines, line);) result.push_back(line);
    return result;
}

bool runUpdatePack(const std::vector<std::string>& args) {
    std::vector<std::string> command = {BRAMBLE_PYTHON, BRAMBLE_SOURCE_DIR "/tools/updatepack/updatepack.py"};
    command.insert(command.end(), args.begin(), args.end());
    return runTool(command);
}

bool runTool(const std::vector<std::string>& command) {
    return test_support::runProgram(command, test_support::ChildOutput::Discard).status == 0;
}

std::string httpGet(const std::string& url) {
    std::string body;
    CURL* curl = curl_easy_init();
    if (!curl) return body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // Drops what arrived before a failure, so callers never get a partial body.
    if (curl_easy_perform(curl) != CURLE_OK) body.clear();
    curl_easy_cleanup(curl);
    return body;
}
