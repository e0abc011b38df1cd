/*
 * Runs picture loads on one background thread between two queues. push adds a request and wakes
 * run, which reads, decodes and transforms the picture, then queues a result for pop to hand out.
 */
#include "engine/textures/AsyncTextureLoader.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

AsyncTextureLoader::~AsyncTextureLoader() {
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        // Set under the lock so run cannot miss it between testing its condition and going to
        // sleep.
        quit_ = true;
        requests_.clear();
    }
    requestWaiting_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AsyncTextureLoader::push(Request request) {
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        requests_.push_back(std::move(request));
    }
    // The request is queued before the thread exists, so a new thread finds it even when the
    // notify comes before its wait.
    if (!thread_.joinable()) thread_ = std::thread(&AsyncTextureLoader::run, this);
    requestWaiting_.notify_one();
}

bool AsyncTextureLoader::pop(Result& out) {
    std::lock_guard<std::mutex> lock(resultMutex_);
    if (results_.empty()) return false;
    out = std::move(results_.front());
    results_.pop_front();
    return true;
}

bool AsyncTextureLoader::waitForResult(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(resultMutex_);
    return resultWaiting_.wait_for(lock, timeout, [this] { return !results_.empty(); });
}

void AsyncTextureLoader::run() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(requestMutex_);
            requestWaiting_.wait(lock, [this] { return quit_ || !requests_.empty(); });
            if (quit_) return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        // No lock is held while the file is read and decoded, so a slow picture does not hold up
        // push or pop.
        Result result;
        result.key = std::move(request.key);
        std::vector<unsigned char> bytes;
        if (!FileUtils::getInstance()->getFileData(request.file, bytes)) {
            log("texture: cannot read %s", request.file.c_str());
        } else if (request.decoder.decode(bytes.data(), bytes.size(), request.file, result.image)) {
            result.ok = !request.transform || request.transform(result.image);
            if (!result.ok) log("texture: the picture of %s was refused after decoding", request.file.c_str());
        }
        {
            std::lock_guard<std::mutex> lock(resultMutex_);
            // Failed loads are queued too: the cache needs the key to end its pending entry and
            // call the waiters.
            results_.push_back(std::move(result));
        }
        resultWaiting_.notify_all();
    }
}

}  // namespace engine
