#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/image/Image.h"
#include "engine/image/ImageDecoder.h"
#include "engine/textures/TextureLoad.h"

namespace engine {

// The texture cache's loader thread: reads and decodes picture files (and runs their image transforms)
// in request order, leaving each result for the main thread to take. The thread starts with the first
// request. Destroying the loader stops it once the file in hand is done; requests still waiting are
// dropped.
class AsyncTextureLoader {
public:
    struct Request {
        std::string key;
        std::string file;
        ImageTransform transform;
        ImageDecoder decoder;
    };
    struct Result {
        std::string key;
        Image image;
        bool ok = false;
    };

    AsyncTextureLoader() = default;
    ~AsyncTextureLoader();
    AsyncTextureLoader(const AsyncTextureLoader&) = delete;
    AsyncTextureLoader& operator=(const AsyncTextureLoader&) = delete;

    void push(Request request);
    // The oldest finished load, if any (does not wait).
    bool pop(Result& out);
    // Waits up to `timeout` for a finished load to be waiting; true when one is.
    bool waitForResult(std::chrono::milliseconds timeout);

private:
    void run();

    std::thread thread_;                     // started by the first push
    std::mutex requestMutex_;                // guards requests_ and quit_
    std::condition_variable requestWaiting_;
    std::deque<Request> requests_;
    bool quit_ = false;
    std::mutex resultMutex_;                 // guards results_
    std::condition_variable resultWaiting_;
    std::deque<Result> results_;
};

}  // namespace engine
