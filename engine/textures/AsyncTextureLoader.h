#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/image/ImageDecoder.h"
#include "engine/image/PixelFormat.h"
#include "engine/image/Texels.h"
#include "engine/textures/TextureLoad.h"

namespace engine {

// The texture cache's loader thread: reads and decodes picture files, runs their image transforms and
// converts them to texels, in request order, leaving each result for the main thread to take over. The thread starts
// with the first request. Destroying the loader stops it once the file in hand is done; requests still waiting are
// dropped.
class AsyncTextureLoader {
public:
    struct Request {
        std::string key;
        std::string file;
        ImageTransform transform;
        ImageDecoder decoder;
        PixelFormat format = PixelFormat::RGBA8888;
    };
    struct Result {
        std::string key;
        Texels texels;  // empty when the load failed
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

    std::thread thread_;       // started by the first push
    std::mutex requestMutex_;  // guards requests_ and quit_
    std::condition_variable requestWaiting_;
    std::deque<Request> requests_;
    bool quit_ = false;
    std::mutex resultMutex_;  // guards results_
    std::condition_variable resultWaiting_;
    std::deque<Result> results_;
};

}  // namespace engine
