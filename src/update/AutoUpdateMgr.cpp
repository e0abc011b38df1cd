/*
 * Drives the update as a state machine, moved on by OnTick. CheckUpdate asks for the announced
 * version; a newer one leads to the pack list, and from there to a new app, to packs waiting or to
 * the end. UpdatePack fetches the packs one after another, and later ticks unpack them into the
 * storage folder. Everything goes through a single request slot, m_pRequest, shared with the guest
 * report, so a new request can start only once the last has been released. The listener hears of
 * each reported state.
 */
#include "src/update/AutoUpdateMgr.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/common/RuntimeServices.h"
#include "src/platform/HostBridge.h"
#include "src/storage/tables/ZCsv.h"
#include "src/update/AutoUpdateListener.h"
#include "src/update/FileDigest.h"
#include "src/update/FolderUtil.h"
#include "src/update/ZipExtractor.h"

bool AutoUpdateMgr::GIsStartLoading = false;

namespace {

const char kPackRoot[] = "assets/";
const char kPackList[] = "ini/paklist.ini";

// The platform service's account facts, asked of the host's platform helper.
std::string platformText(const char* method) {
    HostBridge* bridge = HostBridge::getInstance();
    // Without a bridge the answer is empty, which the callers treat as a fact that is missing.
    return bridge ? bridge->callText("org/platformInterface/PlatformHelper", method, "()Ljava/lang/String;") : "";
}

// Items come in column order, so a call whose result is dropped skips a column.
std::string readItem(ZCsv& table) {
    return table.ReadItem().GetItem();
}

// Percent-encodes a value for a query string.
std::string urlEncoded(const std::string& value) {
    // The escaped text is allocated by libcurl and has to go back through curl_free, after it has
    // been copied. A value such as a&b becomes a%26b and cannot split the query; a failed call
    // gives an empty text.
    char* escaped = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
    std::string text = escaped ? escaped : "";
    curl_free(escaped);
    return text;
}

}  // namespace

AutoUpdateMgr* AutoUpdateMgr::sharedAutoUpdateMgr() {
    return RuntimeServices::Find(&RuntimeServices::autoUpdateMgr, "AutoUpdateMgr::sharedAutoUpdateMgr");
}

AutoUpdateMgr::AutoUpdateMgr() {
    CCNetwork::InitCurl();
    m_storagePath = engine::FileUtils::getInstance()->getMostPriorityWorkPaths();
    checkStoragePath();
}

AutoUpdateMgr::~AutoUpdateMgr() {
    // A transfer still running would call DataArrived on a deleted object; its own time-outs bound the wait.
    while (m_bWaiting) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    releaseRequest();
}

int AutoUpdateMgr::GetState() {
    return m_state;
}

std::string AutoUpdateMgr::GetStoragePath() const {
    return m_storagePath;
}

std::string AutoUpdateMgr::GetUpdateUrl() const {
    return m_updateUrl;
}

void AutoUpdateMgr::SetStoragePath(const char* path) {
    engine::log("AutoUpdateMgr::SetStoragePath:%s", path ? path : "");
    // A null path keeps the folder already set.
    if (!path) return;
    m_storagePath = path;
    checkStoragePath();
}

void AutoUpdateMgr::checkStoragePath() {
    // Without a work path there is no storage folder; a bare "/" would point at the root.
    if (m_storagePath.empty()) return;
    // One spelling with a closing slash, so /data/x becomes /data/x/. SetSearchPath compares whole
    // strings and relies on it.
    if (m_storagePath.back() != '/') m_storagePath += '/';
    createDirectory(m_storagePath.c_str());
}

bool AutoUpdateMgr::createDirectory(const char* path) {
    engine::log("AutoUpdateMgr::createDirectory:%s", path);
    return FolderUtil::Create(path);
}

bool AutoUpdateMgr::removeDirectory(const char* path) {
    engine::log("AutoUpdateMgr::removeDirectory");
    return FolderUtil::RemoveContents(path);
}

bool AutoUpdateMgr::Close() {
    // libcurl's process-wide state ends at process exit, once no transfer runs (CCNetwork::InitCurl).
    return true;
}

// The state is stored before the listener is told, so a listener that asks for it or calls back
// into the manager already finds the new one.
void AutoUpdateMgr::reportState(EUpdateState state, int value) {
    m_state = state;
    if (m_pListener) m_pListener->SetAutoUpdateState(state, value);
}

// Starts a transfer and keeps it in the slot. The slot must be empty beforehand, because the
// pointer is overwritten without a release. False means nothing was started and no result will
// follow.
bool AutoUpdateMgr::startRequest(const std::string& url, EOprType::ENUM type, const char* fileName, void* userData) {
    // Both flags are set before the load, since the transfer may finish before load returns;
    // setting them afterwards would undo DataArrived and leave the result waiting for ever.
    m_bWaiting = true;
    m_bPending = true;
    CCNetwork* request =
        CCNetwork::load(url.c_str(), type, fileName, this,
                        static_cast<CCNetwork::SEL_CallFunc>(&AutoUpdateMgr::DataArrived), userData, 0, 0);
    if (!request) {
        // With no transfer to clear it, a flag left standing would keep the destructor waiting.
        m_bWaiting = false;
        m_bPending = false;
        return false;
    }
    // Held until releaseRequest, because the response, status and user data are read on a later
    // tick.
    request->retain();
    m_pRequest = request;
    return true;
}

void AutoUpdateMgr::releaseRequest() {
    engine::safeRelease(m_pRequest);
}

void AutoUpdateMgr::DataArrived() {
    // Only drops the flag; the result itself is handled by the next OnTick, not inside the
    // transfer's callback.
    m_bWaiting = false;
}

bool AutoUpdateMgr::TrySetUpdatePath() {
    engine::log("AutoUpdateMgr::TrySetUpdatePath");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The runtime makes the manager at library load, before the launch has set up the work paths;
    // a storage folder still missing is taken from them now.
    if (m_storagePath.empty()) {
        m_storagePath = files->getMostPriorityWorkPaths();
        checkStoragePath();
    }
    files->setPackageRoot(kPackRoot);
    files->loadPackageFiles(kPackList);
    ZCsv table("ver.csv", ',');
    if (table.IsEnd()) return false;
    UpdateVersion::Read(table);
    // Skips three columns to reach the update address. CheckUpdate reads the same row and takes
    // the second and third of them as the list and version addresses.
    readItem(table);
    readItem(table);
    readItem(table);
    m_updateUrl = readItem(table);
    return true;
}

bool AutoUpdateMgr::CheckUpdate() {
    engine::log("AutoUpdateMgr::CheckUpdate");
    // One request at a time. A failed version, list or pack request stays in the slot, so a
    // further check is refused after it.
    if (m_pRequest) return false;
    engine::FileUtils::getInstance()->purgeCachedEntries();
    ZCsv table("ver.csv", ',');
    if (table.IsEnd()) return false;
    m_state = UPDATE_STATE_CHECKING_VERSION;
    UpdateVersion installed = UpdateVersion::Read(table);
    readItem(table);
    std::string listUrl = readItem(table);
    std::string newVerUrl = readItem(table);
    std::string updateUrl = readItem(table);
    // Without both addresses there is nothing to ask, and the run ends as finished instead of
    // failed.
    if (listUrl.empty() || newVerUrl.empty()) {
        reportState(UPDATE_STATE_FINISHED);
        return false;
    }
    // The members change only once the row has proved usable, so a refused check leaves the
    // earlier values alone.
    m_curVersion = installed;
    m_updateListUrl = listUrl;
    m_newVerUrl = newVerUrl;
    m_updateUrl = updateUrl;
    if (!startRequest(m_newVerUrl, EOprType::ENewVersion, nullptr, nullptr)) {
        // A version check that cannot run counts as a failed one: the game starts with what it has.
        reportState(UPDATE_STATE_FINISHED);
        return false;
    }
    // Told only after the request has started; if it cannot start, the listener hears of the
    // finish alone. The list and pack requests follow the same pattern.
    reportState(UPDATE_STATE_CHECKING_VERSION);
    return true;
}

void AutoUpdateMgr::OnTick() {
    if (m_bPending && !m_bWaiting) {
        // Cleared before the result is handled, because handling it may start the next request,
        // which sets the flag again.
        m_bPending = false;
        if (m_pRequest) processNetWork();
    }
    if (m_pRequest && m_state == UPDATE_STATE_DOWNLOADING && m_pListener)
        m_pListener->SetAutoUpdateProgress(m_pRequest->GetProgress());
    // Called on every tick but does nothing outside the unpacking state. When the last download
    // was handled above, the first pack is unpacked within the same tick.
    UncompressAll();
}

void AutoUpdateMgr::processNetWork() {
    try {
        processResult();
    } catch (const std::exception&) {
        engine::log("AutoUpdateMgr::processNetWork catch");
        // Frees the slot after an exception from reading a result, and keeps the exception from
        // leaving the tick.
        releaseRequest();
    }
}

void AutoUpdateMgr::processResult() {
    EOprType::ENUM type = m_pRequest->GetOprType();
    if (m_pRequest->GetStatus() != 0) {
        if (type == EOprType::EGuestRegist) {
            // The report is a side errand: its failure says nothing about the update.
            releaseRequest();
            return;
        }
        // The request stays held: the run is over and nothing new may start.
        reportState(type == EOprType::ENewVersion ? UPDATE_STATE_FINISHED : UPDATE_STATE_REQUEST_FAILED);
        return;
    }
    switch (type) {
        case EOprType::ENewVersion:
            processNewVersion();
            break;
        case EOprType::EUpdateList:
            processUpdateList();
            break;
        case EOprType::EUpdatePack:
            processPackDownload();
            break;
        default:
            releaseRequest();
            break;
    }
}

void AutoUpdateMgr::processNewVersion() {
    const std::string& body = m_pRequest->GetResponse();
    ZCsv table(reinterpret_cast<const unsigned char*>(body.data()), body.size(), "newVer.csv", ',');
    UpdateVersion announced = UpdateVersion::Read(table);
    engine::log("ZCsv finish");
    // Released only after the table has been read, since the body may belong to the request, and
    // before the list request needs the slot.
    releaseRequest();
    // An equal or older announced version needs no update.
    if (announced.Packed() <= m_curVersion.Packed()) {
        reportState(UPDATE_STATE_FINISHED);
        return;
    }
    engine::log("newVerInfo:%d,%d,%d", announced.major, announced.minor, announced.build);
    engine::log("CurVerInfo:%d,%d,%d", m_curVersion.major, m_curVersion.minor, m_curVersion.build);
    m_state = UPDATE_STATE_FETCHING_LIST;
    if (!startRequest(m_updateListUrl, EOprType::EUpdateList, nullptr, nullptr)) {
        reportState(UPDATE_STATE_REQUEST_FAILED);
        return;
    }
    reportState(UPDATE_STATE_FETCHING_LIST);
}

void AutoUpdateMgr::processUpdateList() {
    std::vector<std::unique_ptr<DownloadVerInfo>> listed =
        DownloadVerInfo::ReadList(m_pRequest->GetResponse(), m_storagePath);
    releaseRequest();
    if (listed.empty()) {
        // A list without rows leaves nothing to decide on; waiting in state 1 would hold the game.
        reportState(UPDATE_STATE_REQUEST_FAILED);
        return;
    }
    // Assumes a new app is needed until the list proves otherwise by naming the installed version.
    // With 1.2.0 installed, a list of 1.2.0, 1.2.1 and 1.2.2 clears the flag and queues two packs;
    // a list with only 1.3.0 leaves it set.
    m_bNewApp = true;
    ClearAllDownloadVerInfo();
    unsigned int total = 0;
    for (std::unique_ptr<DownloadVerInfo>& pack : listed) {
        unsigned int version = pack->version.Packed();
        if (version > m_curVersion.Packed()) {
            // The size is added before the move, which leaves the list's pointer empty.
            total += pack->size;
            m_downloadList.push_back(std::move(pack));
        } else if (version == m_curVersion.Packed()) {
            m_bNewApp = false;
        }
    }
    // Download and unpacking both search from the front, so this order is the order in which packs
    // are applied. Packs that compare equal keep their order from the list.
    std::stable_sort(m_downloadList.begin(), m_downloadList.end(),
                     [](const std::unique_ptr<DownloadVerInfo>& a, const std::unique_ptr<DownloadVerInfo>& b) {
                         return compDownloadVer(a.get(), b.get());
                     });
    // The need for a new app is checked first and wins even when packs are queued. Otherwise the
    // queued packs wait here until UpdatePack is called.
    if (CheckIsNewApp()) {
        reportState(UPDATE_STATE_NEW_APP_NEEDED);
    } else if (!m_downloadList.empty()) {
        reportState(UPDATE_STATE_PACKS_WAITING, static_cast<int>(total));
    } else {
        reportState(UPDATE_STATE_FINISHED);
    }
}

void AutoUpdateMgr::processPackDownload() {
    // Points at an entry owned by m_downloadList, so the list must not be cleared while its pack
    // is being fetched. It is read before the request is released.
    DownloadVerInfo* pack = static_cast<DownloadVerInfo*>(m_pRequest->GetUserData());
    releaseRequest();
    // A row without a digest skips the comparison. On a mismatch the file is deleted and the run
    // stops, with the pack still marked as not downloaded.
    if (!pack->sha256.empty() && !FileDigest::MatchesSha256(pack->localPath, pack->sha256)) {
        engine::log("AutoUpdateMgr: checksum mismatch for %s", pack->localPath.c_str());
        FolderUtil::RemoveFile(pack->localPath);
        reportState(UPDATE_STATE_REQUEST_FAILED);
        return;
    }
    // Has to be set before UpdatePack, which would otherwise pick the same pack again.
    pack->downloaded = true;
    UpdatePack();
}

bool AutoUpdateMgr::CheckIsNewApp() {
    if (m_bNewApp) return true;
    // Once the installed version is known to be in the list, a single queued pack that asks for a
    // new app is enough.
    m_bNewApp = std::any_of(m_downloadList.begin(), m_downloadList.end(),
                            [](const std::unique_ptr<DownloadVerInfo>& pack) { return pack->needNewApp; });
    return m_bNewApp;
}

void AutoUpdateMgr::UpdatePack() {
    // Runs only from the waiting or downloading state and with a free slot, so repeated calls
    // cannot start a second transfer.
    if ((m_state != UPDATE_STATE_DOWNLOADING && m_state != UPDATE_STATE_PACKS_WAITING) || m_pRequest) return;
    engine::log("AutoUpdateMgr::UpdatePack");
    engine::log("AutoUpdateMgr::UpdatePack2,count:%d", static_cast<int>(m_downloadList.size()));
    auto next = std::find_if(m_downloadList.begin(), m_downloadList.end(),
                             [](const std::unique_ptr<DownloadVerInfo>& pack) { return !pack->downloaded; });
    // Nothing left to fetch: the storage folder joins the search paths and the following ticks
    // unpack.
    if (next == m_downloadList.end()) {
        reportState(UPDATE_STATE_UNPACKING);
        SetSearchPath();
        return;
    }
    DownloadVerInfo* pack = next->get();
    m_state = UPDATE_STATE_DOWNLOADING;
    // Without a storage folder there is nowhere to put the pack, so this fails like a request that
    // cannot start.
    if (m_storagePath.empty() || !startRequest(pack->url, EOprType::EUpdatePack, pack->localPath.c_str(), pack)) {
        reportState(UPDATE_STATE_REQUEST_FAILED);
        return;
    }
    reportState(UPDATE_STATE_DOWNLOADING);
}

// Handles one pack per call, so other work of the game gets its turn between packs. The list
// shrinks with each, and an empty list ends the run.
void AutoUpdateMgr::UncompressAll() {
    if (m_state != UPDATE_STATE_UNPACKING) return;
    auto next = std::find_if(m_downloadList.begin(), m_downloadList.end(),
                             [](const std::unique_ptr<DownloadVerInfo>& pack) { return pack->downloaded; });
    if (next == m_downloadList.end()) {
        if (!m_downloadList.empty()) return;
        reportState(UPDATE_STATE_FINISHED);
        // The pack list was read before these packs were unpacked, so it is loaded again to take
        // in what they brought.
        engine::FileUtils::getInstance()->loadPackageFiles(kPackList);
        return;
    }
    const std::string& zipPath = (*next)->localPath;
    engine::log("AutoUpdateMgr::Uncompress:%s", zipPath.c_str());
    if (!ZipExtractor::ExtractAll(zipPath, m_storagePath)) {
        // Leaving the unpacking state stops further attempts; the archive and its entry are kept.
        reportState(UPDATE_STATE_UNPACK_FAILED);
        return;
    }
    FolderUtil::RemoveFile(zipPath);
    // Erased last, because zipPath refers to a string inside the entry.
    m_downloadList.erase(next);
}

void AutoUpdateMgr::ClearAllDownloadVerInfo() {
    m_downloadList.clear();
}

void AutoUpdateMgr::SetSearchPath() {
    engine::log("AutoUpdateMgr::SetSearchPath");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    // The storage folder goes first, so that files there are found before those of the same name
    // elsewhere. Calling this again with the folder already in front changes nothing.
    if (paths.empty() || paths.front() != m_storagePath) paths.insert(paths.begin(), m_storagePath);
    files->setSearchPaths(paths);
}

void AutoUpdateMgr::ClearSearchPath() {
    engine::log("AutoUpdateMgr::ClearSearchPath");
    // Drops the whole list, not just the storage folder.
    engine::FileUtils::getInstance()->setSearchPaths({});
}

// Sends the platform's account facts through the update's request slot, so it is refused while a
// request is held and blocks a new check or pack while it runs. True means the request was
// started, not that the server accepted it.
bool AutoUpdateMgr::GuestReigstFinishToServer() {
    if (m_pRequest) return false;
    // The platform service works when it has a name.
    std::string name = platformText("getPlatformName");
    if (name.empty()) return false;
    ZCsv table("loginServer.csv", ',');
    // Steps over the first column; the address is in the second.
    table.ReadValue(0u);
    std::string url = readItem(table);
    if (url.empty()) return false;
    std::string uin = platformText("getLoginUin");
    std::string session = platformText("getSessionId");
    // The query is added only when both the account and the session are known; otherwise the bare
    // address is requested. Nothing is put between the two, so the address in the table has to end
    // where a query can begin.
    if (!uin.empty() && !session.empty()) {
        url += "platform=" + urlEncoded(name) + "&Uin=" + urlEncoded(uin) + "&SessionID=" + urlEncoded(session);
    }
    return startRequest(url, EOprType::EGuestRegist, nullptr, nullptr);
}
