// The update manager's decisions on arbitrary version files: the installed version (the input's first
// part, up to three numbers), the announced "newVer.csv" and the update list, both served over HTTP on
// 127.0.0.1 by this program. The manager is driven frame by frame from the version check to a final
// state or to the packs waiting for the go-ahead (never given, so no pack is fetched); it must get
// there, whatever the files say. Input: the three parts separated by "\n--\n" lines.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/app/Runtime.h"
#include "src/update/AutoUpdateListener.h"
#include "src/update/AutoUpdateMgr.h"
#include "tests/support/FileBytes.h"

namespace {

void quiet(void*, const char*) {}

// Answers every GET with the body set for its path (404 for others), one request a connection.
class LocalHttpServer {
public:
    LocalHttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd_, 16) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void setBody(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        bodies_[path] = body;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, 100) != 1) continue;
            const int peer = ::accept(fd_, nullptr, nullptr);
            if (peer < 0) continue;
            answer(peer);
            ::close(peer);
        }
    }
    void answer(int peer) {
        std::string request;
        char chunk[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd entry{peer, POLLIN, 0};
            if (::poll(&entry, 1, 2000) != 1) return;
            const ssize_t got = ::recv(peer, chunk, sizeof chunk, 0);
            if (got <= 0) return;
            request.append(chunk, static_cast<size_t>(got));
        }
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        std::string body;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto it = bodies_.find(path);
            found = it != bodies_.end();
            if (found) body = it->second;
        }
        const std::string reply = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                                  "\r\nContent-Length: " + std::to_string(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body;
        ::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;                           // guards bodies_
    std::map<std::string, std::string> bodies_;  // path to body
    std::thread thread_;
};

class FinalState : public AutoUpdateListener {
public:
    void SetAutoUpdateState(int state, int) override { last = state; }
    void SetAutoUpdateProgress(int) override {}
    bool settled() const {
        return last == UPDATE_STATE_NEW_APP_NEEDED || last == UPDATE_STATE_FINISHED ||
               last == UPDATE_STATE_REQUEST_FAILED || last == UPDATE_STATE_UNPACK_FAILED ||
               last == UPDATE_STATE_PACKS_WAITING;
    }
    int last = -1;
};

// Up to three numbers of the installed version, each cut to digits and a sign, comma-separated: the
// rest of the installed file is the fuzzer's own, so every address in it is this program's server.
std::string installedVersion(const std::string& text) {
    std::string row;
    int fields = 0;
    for (size_t i = 0; i < text.size() && fields < 3; ++i) {
        const char c = text[i];
        if (c == ',') {
            row += ',';
            ++fields;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+') {
            row += c;
        }
    }
    while (fields++ < 3) row += ',';
    return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    static Runtime runtime;  // the file utilities' home, for the whole run
    static LocalHttpServer server;
    static const std::string folder = "/tmp/fuzz-update-" + std::to_string(getpid()) + "/";
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = i < 2 ? input.find("\n--\n", start) : std::string::npos;
        parts[i] = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) break;
        start = end + 4;
    }
    const std::string base = server.base();
    test_support::writeFile(
        folder + "res/config/ver.csv",
        installedVersion(parts[0]) + "unused," + base + "updateVerList.csv," + base + "newVer.csv," + base + "\n");
    server.setBody("/newVer.csv", parts[1]);
    server.setBody("/updateVerList.csv", parts[2]);
    engine::FileUtils::getInstance()->setSearchPaths({folder + "res/"});

    engine::AutoreleasePool pool;
    FinalState listener;
    AutoUpdateMgr* manager = new AutoUpdateMgr();
    manager->SetStoragePath((folder + "storage/").c_str());
    manager->SetListener(&listener);
    if (manager->CheckUpdate()) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!listener.settled()) {
            if (std::chrono::steady_clock::now() > end) __builtin_trap();  // the check never came to a decision
            manager->OnTick();
            pool.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else if (!listener.settled()) {
        __builtin_trap();  // a check that does not start must say the update is finished
    }
    engine::safeRelease(manager);
    pool.clear();
    return 0;
}
