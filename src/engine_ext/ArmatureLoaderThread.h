#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class ArmatureDataManager;
class Ref;
}  // namespace engine

// How an armature file is read: by its extension, the part from its last ".".
enum EArmatureFileType {
    EArmatureFileXml = 0,     // anything else is tried as XML
    EArmatureFileJson = 1,    // ".json", ".ExportJson"
    EArmatureFileBinary = 2,  // ".barmature"
};

EArmatureFileType ArmatureFileTypeOf(const std::string& file);

// Reads a whole armature file held in memory, registers its armature, animation and picture records with
// `manager` under the file (the manager's registry lock guards each registration) and hands back the
// sprite sheet names it lists, as written. False, with nothing registered, when the data cannot be read.
// Safe on any thread.
bool ReadArmatureFileData(EArmatureFileType type, const std::vector<unsigned char>& data, const std::string& file,
                          engine::ArmatureDataManager& manager, std::vector<std::string>& sheetNames);

// One asynchronous armature load: the file as the caller spelt it, its full path, the folder its sheets
// are named relative to (its own copy, whatever loads follow), who waits for it and with which hue.
struct ArmatureLoadRequest {
    std::string file;
    std::string fullPath;
    std::string directory;
    std::shared_ptr<engine::Ref> target;  // retained while the request lives
    std::function<void(float)> callback;
    bool autoLoad = true;
    int hue = 0;
    EArmatureFileType fileType = EArmatureFileXml;
};

// A request the loader thread has read: the sheet names its file lists, for the main thread to load.
struct ArmatureParsedData {
    std::unique_ptr<ArmatureLoadRequest> request;
    bool read = false;  // false when the file could not be read or parsed
    std::deque<std::string> sheetNames;
};

// The armature loader thread: reads and parses armature files in request order, registering their records
// with the data manager, and leaves each parsed request for the main thread. The thread starts with the
// object; destroying it lets the thread finish the requests already queued, then joins it. Results not
// taken are dropped with the object (on the destroying thread).
class ArmatureLoaderThread {
public:
    explicit ArmatureLoaderThread(engine::ArmatureDataManager& manager);
    ~ArmatureLoaderThread();
    ArmatureLoaderThread(const ArmatureLoaderThread&) = delete;
    ArmatureLoaderThread& operator=(const ArmatureLoaderThread&) = delete;

    void Push(std::unique_ptr<ArmatureLoadRequest> request);
    // The oldest parsed request, if any (does not wait).
    std::unique_ptr<ArmatureParsedData> Pop();
    // Waits up to `timeout` for a parsed request to be waiting; true when one is.
    bool WaitForResult(std::chrono::milliseconds timeout);

private:
    void Run();

    engine::ArmatureDataManager& m_manager;
    std::mutex m_requestMutex;  // guards m_requests and m_quit
    std::condition_variable m_requestWaiting;
    std::deque<std::unique_ptr<ArmatureLoadRequest>> m_requests;
    bool m_quit = false;
    std::mutex m_resultMutex;  // guards m_results
    std::condition_variable m_resultWaiting;
    std::deque<std::unique_ptr<ArmatureParsedData>> m_results;
    std::thread m_thread;  // last: starts once everything above is made
};
