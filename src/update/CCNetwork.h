#pragma once

#include <atomic>
#include <string>

#include "engine/base/Ref.h"

// What a transfer does (see CCNetwork::run).
namespace EOprType {
enum ENUM {
    EDownloadFile = 0,  // download into a file
    EUpdateList = 1,    // GET: the update list
    EUpdatePack = 2,    // download: an update pack
    EDownloadAny = 3,   // download into a file
    ENewVersion = 4,    // GET: the new-version information
    EGuestRegist = 5,   // GET: the guest-registration report
    EScenePack = 6,     // download: a scene pack
    EWebOpr = 7,        // GET: a web operation for the scripts
    EImageUpload = 8,   // POST: a player's picture to the image service
    EImageQuery = 9,    // POST: a query to the image service
};
}

// One HTTP transfer on a thread of its own: a GET whose body is kept as text, or a download into a
// file with progress. The owner keeps the object referenced, is told through its completion member
// function (called on the transfer thread; it only clears the owner's waiting flag) and then reads
// status, response and user data on the main thread.
class CCNetwork : public engine::Ref {
public:
    typedef void (engine::Ref::*SEL_CallFunc)();

    // Prepares the request and starts its thread. The result is retained once and autoreleased; null
    // for a null url, a download type without a file name, a type this build does not transfer, or a
    // thread that cannot start.
    static CCNetwork* load(const char* url, EOprType::ENUM type, const char* name, engine::Ref* target,
                           SEL_CallFunc selector, void* userData, int roleId, int version);

    // The thread body.
    static void* run(void* network);
    // libcurl's write callbacks: into a text, and into a file.
    static size_t writer(char* data, size_t size, size_t count, std::string* out);
    static size_t downLoadPackage(void* data, size_t size, size_t count, void* file);
    // Download progress: the percentage done; never aborts.
    static int progressFunc(void* network, double total, double now, double upTotal, double upNow);

    // libcurl's process-wide state: set up once, on first need, ended once at process exit and only when
    // no transfer is running.
    static void InitCurl();
    // Seconds a download may stay below 1 byte per second before it is given up (60 unless set).
    static void SetDownloadStallSeconds(long seconds);

    // 1 while running and on failure, 0 after a successful transfer (a GET needs a non-empty body).
    int GetStatus() const { return m_status; }
    const std::string& GetResponse() const { return m_response; }
    EOprType::ENUM GetOprType() const { return m_oprType; }
    const std::string& GetUrl() const { return m_url; }
    const std::string& GetFileName() const { return m_fileName; }
    void* GetUserData() const { return m_userData; }
    int GetRoleId() const { return m_roleId; }
    int GetVersion() const { return m_version; }
    // Read by the update screen while the download runs.
    int GetProgress() const { return m_progress.load(std::memory_order_relaxed); }

private:
    CCNetwork() = default;
    void transfer();
    bool get(void* curl);
    bool download(void* curl);

    engine::Ref* m_target = nullptr;
    SEL_CallFunc m_selector = nullptr;
    std::string m_url;
    EOprType::ENUM m_oprType = EOprType::EUpdateList;
    std::string m_fileName;
    void* m_userData = nullptr;
    int m_roleId = 0;
    int m_version = 0;
    // Written by the transfer thread before the completion call, read by the owner after it.
    int m_status = 0;
    std::string m_response;
    std::atomic<int> m_progress{0};
};
