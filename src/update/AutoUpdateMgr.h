#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/Node.h"
#include "src/update/CCNetwork.h"
#include "src/update/DownloadVerInfo.h"
#include "src/update/UpdateVersion.h"

class AutoUpdateListener;

// The update manager's states, with the numbers the loading screen and the scripts see.
enum EUpdateState : int {
    UPDATE_STATE_NOT_STARTED = 0,
    UPDATE_STATE_FETCHING_LIST = 1,   // fetching the update list
    UPDATE_STATE_NEW_APP_NEEDED = 2,  // final: the data needs a newer application
    UPDATE_STATE_DOWNLOADING = 3,
    UPDATE_STATE_UNPACKING = 4,
    UPDATE_STATE_FINISHED = 5,        // final: the game data is current
    UPDATE_STATE_REQUEST_FAILED = 6,  // final
    UPDATE_STATE_UNPACK_FAILED = 7,   // final
    UPDATE_STATE_CHECKING_VERSION = 8,
    UPDATE_STATE_PACKS_WAITING = 9,  // packs wait for the go-ahead; value: their total size in bytes
};

// Keeps the installed game data current: compares the installed version ("ver.csv") with the one the
// update server announces, downloads the newer update packs into the storage folder one by one, unpacks
// them there one per tick and puts the storage folder in front of the search paths. The frame tick
// drives it until UPDATE_STATE_FINISHED. GetState answers an EUpdateState.
class AutoUpdateMgr : public engine::Node {
public:
    // Set by the loading screen when it shows state 5; the application then loads its scripts.
    static bool GIsStartLoading;

    // The live runtime's update manager; null, with a log line, when no runtime is running.
    static AutoUpdateMgr* sharedAutoUpdateMgr();

    // The storage folder starts as the file utilities' highest-priority work path; when there is none
    // yet, TrySetUpdatePath takes it then.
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
    void reportState(EUpdateState state, int value = 0);
    // Starts a request with DataArrived as completion and holds it; false when it could not start.
    bool startRequest(const std::string& url, EOprType::ENUM type, const char* fileName, void* userData);
    void releaseRequest();
    void processResult();
    void processNewVersion();
    void processUpdateList();
    void processPackDownload();

    std::vector<std::unique_ptr<DownloadVerInfo>> m_downloadList;  // pending packs in version order
    std::atomic<bool> m_bWaiting{false};                           // cleared by DataArrived on the transfer thread
    bool m_bPending = false;
    CCNetwork* m_pRequest = nullptr;  // retained while held
    std::string m_storagePath;
    std::string m_updateUrl;
    UpdateVersion m_curVersion;
    bool m_bNewApp = false;
    std::string m_updateListUrl;
    std::string m_newVerUrl;
    int m_state = UPDATE_STATE_NOT_STARTED;  // an EUpdateState
    AutoUpdateListener* m_pListener = nullptr;
};
