/*
 * Reads armature files on one worker thread and hands the outcomes back through a second queue.
 * Push queues a request; Run takes it, loads the bytes, parses them into the shared manager and
 * queues a result for Pop to collect. Requests and results have a mutex each, and neither is held
 * while a file is read. With a single worker, results come out in the order the requests were
 * pushed.
 */
#include "src/engine_ext/ArmatureLoaderThread.h"

#include <utility>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureJsonReader.h"
#include "engine/armature/ArmatureXmlReader.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/engine_ext/BinaryArmatureReader.h"

// Goes by the text from the last dot on, case included: "hero.v2.json" gives ".json", while
// "hero.JSON" or a name without a dot falls through to XML.
EArmatureFileType ArmatureFileTypeOf(const std::string& file) {
    const size_t dot = file.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
    if (extension == ".barmature") return EArmatureFileBinary;
    if (extension == ".json" || extension == ".ExportJson") return EArmatureFileJson;
    return EArmatureFileXml;
}

bool ReadArmatureFileData(EArmatureFileType type, const std::vector<unsigned char>& data, const std::string& file,
                          engine::ArmatureDataManager& manager, std::vector<std::string>& sheetNames) {
    // Cleared before the first return, so a failed text read leaves no names from an earlier call.
    sheetNames.clear();
    if (data.empty()) return false;
    if (type == EArmatureFileBinary)
        return BinaryArmatureReader::AddDataFromBFile(data.data(), data.size(), file, BinaryArmatureReader::Options(),
                                                      manager, sheetNames);
    engine::ArmatureReadOptions options;
    options.fileFolder = engine::armatureFileFolder(file);
    engine::ArmatureFileContents contents;
    std::string reason;
    const char* text = reinterpret_cast<const char*>(data.data());
    const bool read = type == EArmatureFileJson
                          ? engine::ArmatureJsonReader::read(text, data.size(), options, contents, reason)
                          : engine::ArmatureXmlReader::read(text, data.size(), options, contents, reason);
    if (!read) {
        engine::log("armature: cannot read %s: %s", file.c_str(), reason.c_str());
        return false;
    }
    // When Run is the caller this happens on the worker thread, so the manager must outlive the
    // loader.
    manager.addFileContents(contents, file);
    sheetNames = std::move(contents.spriteSheets);
    return true;
}

ArmatureLoaderThread::ArmatureLoaderThread(engine::ArmatureDataManager& manager)
    : m_manager(manager), m_thread([this] { Run(); }) {}

ArmatureLoaderThread::~ArmatureLoaderThread() {
    {
        // The flag changes under the lock the worker holds while testing it; otherwise the notify
        // could fall between its test and its sleep, and the join would never return.
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_quit = true;
    }
    m_requestWaiting.notify_one();
    m_thread.join();
}

void ArmatureLoaderThread::Push(std::unique_ptr<ArmatureLoadRequest> request) {
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(std::move(request));
    }
    m_requestWaiting.notify_one();
}

std::unique_ptr<ArmatureParsedData> ArmatureLoaderThread::Pop() {
    std::lock_guard<std::mutex> lock(m_resultMutex);
    if (m_results.empty()) return nullptr;
    std::unique_ptr<ArmatureParsedData> parsed = std::move(m_results.front());
    m_results.pop_front();
    return parsed;
}

// Only waits: the result stays queued for Pop, and false means the timeout passed with none there.
bool ArmatureLoaderThread::WaitForResult(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_resultMutex);
    return m_resultWaiting.wait_for(lock, timeout, [this] { return !m_results.empty(); });
}

void ArmatureLoaderThread::Run() {
    for (;;) {
        std::unique_ptr<ArmatureLoadRequest> request;
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            // Quitting does not drop queued work: with two requests waiting when m_quit is set,
            // both are still read before the join returns.
            m_requestWaiting.wait(lock, [this] { return m_quit || !m_requests.empty(); });
            if (m_requests.empty()) return;  // quitting, and nothing is left to read
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        auto parsed = std::make_unique<ArmatureParsedData>();
        const std::vector<unsigned char> data = engine::FileUtils::getInstance()->getDataFromFile(request->fullPath);
        std::vector<std::string> sheetNames;
        parsed->read = ReadArmatureFileData(request->fileType, data, request->file, m_manager, sheetNames);
        parsed->sheetNames.assign(sheetNames.begin(), sheetNames.end());
        // Moved last because the read above needs the request's paths. A failed read is queued as
        // well, with its flag false.
        parsed->request = std::move(request);
        {
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_results.push_back(std::move(parsed));
        }
        m_resultWaiting.notify_all();
    }
}
