#include "tests/update/support/UpdateTools.h"

#include <curl/curl.h>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts the program with the arguments; with outputFd >= 0 its standard output goes there.
int spawn(const std::vector<std::string>& args, int outputFd) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pid = fork();
    if (pid == 0) {
        if (outputFd >= 0) dup2(outputFd, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}  // namespace

UpdateServerProcess::UpdateServerProcess(const std::string& root) {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = spawn({BRAMBLE_PYTHON, BRAMBLE_SOURCE_DIR "/servers/update/update_server.py", "--root", root, "--port", "0"},
                  fds[1]);
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    if (out && fscanf(out, "port %d", &m_port) != 1) m_port = 0;
    if (out) fclose(out);
}

UpdateServerProcess::~UpdateServerProcess() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

std::string UpdateServerProcess::baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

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
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    int pid = spawn(command, quiet);
    if (quiet >= 0) close(quiet);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string httpGet(const std::string& url) {
    std::string body;
    CURL* curl = curl_easy_init();
    if (!curl) return body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    if (curl_easy_perform(curl) != CURLE_OK) body.clear();
    curl_easy_cleanup(curl);
    return body;
}
