#include "engine/textures/AsyncTextureLoader.h"

#include <utility>

namespace engine {

AsyncTextureLoader::~AsyncTextureLoader() {
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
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
        Result result;
        result.key = std::move(request.key);
        Image image;
        if (readTextureImage(request.file, request.transform, request.decoder, image))
            result.texels = Texels::fromImage(std::move(image), request.format);
        {
            std::lock_guard<std::mutex> lock(resultMutex_);
            results_.push_back(std::move(result));
        }
        resultWaiting_.notify_all();
    }
}

}  // namespace engine
