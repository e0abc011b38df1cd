#pragma once

#include "engine/nodes/Node.h"
#include "src/update/CCNetwork.h"
#include "src/update/DownloadVerInfo.h"
#include "src/update/UpdateVersion.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class AutoUpdateListener;

// Keeps the installed game data current: compares the installed version ("ver.csv") with the one the
// update server announces, downloads the newer update packs into the storage folder one by one, unpacks
// them there one per tick and puts the storage folder in front of the search paths. The frame tick
// drives it until state 5.
//
// States: 0 not started, 1 fetching the update list, 2 a new application is needed, 3 downloading,
// 4 unpacking, 5 finished, 6 a request failed, 7 unpacking failed, 8 checking the version, 9 packs
// waiting for the go-ahead (value: their total size in bytes).
class AutoUpdateMgr : public engine::Node {
public:
    // Set by the loading screen when it shows state 5; the application then loads its scripts.
    static bool GIsStartLoading;

    // The live runtime's update manager; null, with a log line, when no runtime is running.
    static AutoUpdateMgr* sharedAutoUpdateMgr();

    // The storage folder starts as the file utilities' highest-priority work path.
    AutoUpdateMgr();
    ~AutoUpdateMgr() override;

    virtual int GetState();
    virtual bool CheckUpdate();
    virtual void UpdatePack();
    virtual std::string GetStoragePath() const;
    virtual std::string GetUpdateUrl() const;
    virtual void SetStoragePath(const char* path);

    bool TrySetUpdatePath();
    void OnTick();
    // Completion of every request: runs on the transfer thread and only clears the waiting flag.
    void DataArrived();
    void processNetWork();
    void UncompressAll();
    bool CheckIsNewApp();
    void ClearAllDownloadVerInfo();
    void SetSearchPath();
    void ClearSearchPath();
    bool GuestReigstFinishToServer();
    void checkStoragePath();
    bool createDirectory(const char* path);
    bool removeDirectory(const char* path);
    bool Close();

    // Where states and progress are reported until the loading screen takes them; not owned, may be null.
    void SetListener(AutoUpdateListener* listener) { m_pListener = listener; }

private:
    void reportState(int state, int value = 0);
    // Starts a request with DataArrived as completion and holds it; false when it could not start.
    bool startRequest(const std::string& url, EOprType::ENUM type, const char* fileName, void* userData);
    void releaseRequest();
    void processResult();
    void processNewVersion();
    void processUpdateList();
    void processPackDownload();

    std::vector<std::unique_ptr<DownloadVerInfo>> m_downloadList;  // pending packs in version order
    std::atomic<bool> m_bWaiting{false};  // cleared by DataArrived on the transfer thread
    bool m_bPending = false;
    CCNetwork* m_pRequest = nullptr;  // retained while held
    std::string m_storagePath;
    std::string m_updateUrl;
    UpdateVersion m_curVersion;
    bool m_bNewApp = false;
    std::string m_updateListUrl;
    std::string m_newVerUrl;
    int m_state = 0;
    AutoUpdateListener* m_pListener = nullptr;
};
