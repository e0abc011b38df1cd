#include "src/update/CCNetwork.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/files/FileUtils.h"
#include "src/common/RuntimeServices.h"

namespace {

// Transfers whose threads are still running; libcurl's process-wide state is not ended under them.
std::atomic<int> g_runningTransfers{0};
std::atomic<long> g_downloadStallSeconds{60};

constexpr long kGetTimeoutSeconds = 10;
constexpr long kMaxRedirects = 10;
constexpr long kDownloadBufferBytes = 512 * 1024;  // fewer, larger writes for big packs

void endCurlAtExit() {
    if (g_runningTransfers.load() == 0) curl_global_cleanup();
}

bool isDownload(EOprType::ENUM type) {
    return type == EOprType::EDownloadFile || type == EOprType::EUpdatePack || type == EOprType::EDownloadAny ||
           type == EOprType::EScenePack;
}

bool isGet(EOprType::ENUM type) {
    return type == EOprType::EUpdateList || type == EOprType::ENewVersion || type == EOprType::EGuestRegist ||
           type == EOprType::EWebOpr;
}

int progressAdapter(void* network, curl_off_t total, curl_off_t now, curl_off_t upTotal, curl_off_t upNow) {
    return CCNetwork::progressFunc(network, static_cast<double>(total), static_cast<double>(now),
                                   static_cast<double>(upTotal), static_cast<double>(upNow));
}

// Settings shared by every transfer: only http and https, redirects followed (a bounded number),
// certificates verified (libcurl's default, left on), and an HTTP error status counted as failure.
void setCommon(CURL* curl, const std::string& url) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);  // a redirect loop ends too
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
}

bool succeeded(CURL* curl, CURLcode result) {
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    return result == CURLE_OK && code >= 200 && code <= 299;
}

}  // namespace

void CCNetwork::InitCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_ALL);
        std::atexit(endCurlAtExit);
    });
}

void CCNetwork::SetDownloadStallSeconds(long seconds) {
    g_downloadStallSeconds.store(seconds);
}

CCNetwork* CCNetwork::load(const char* url, EOprType::ENUM type, const char* name, engine::Ref* target,
                           SEL_CallFunc selector, void* userData, int roleId, int version) {
    if (!url) return nullptr;
    if (!isGet(type) && !isDownload(type)) return nullptr;  // the image service's POSTs are not built here
    if (isDownload(type) && !name) return nullptr;
    InitCurl();
    CCNetwork* network = new CCNetwork();
    network->m_target = target;
    network->m_selector = selector;
    network->m_url = url;
    network->m_oprType = type;
    if (name) network->m_fileName = name;
    network->m_userData = userData;
    network->m_roleId = roleId;
    network->m_version = version;
    // The thread holds no reference of its own: the owner keeps the object until the completion call.
    g_runningTransfers.fetch_add(1);
    try {
        std::thread(run, network).detach();
    } catch (const std::system_error&) {
        g_runningTransfers.fetch_sub(1);
        network->release();
        return nullptr;
    }
    network->autorelease();
    return network;
}

void* CCNetwork::run(void* data) {
    CCNetwork* network = static_cast<CCNetwork*>(data);
    network->transfer();
    // Nothing of the object is touched after the completion call: the owner may release it at once.
    if (network->m_target && network->m_selector) (network->m_target->*(network->m_selector))();
    g_runningTransfers.fetch_sub(1);
    return nullptr;
}

void CCNetwork::transfer() {
    m_status = 1;
    m_response.clear();
    CURL* curl = curl_easy_init();
    if (!curl) return;
    setCommon(curl, m_url);
    if ((isDownload(m_oprType) ? download(curl) : get(curl))) m_status = 0;
    curl_easy_cleanup(curl);
}

bool CCNetwork::get(void* handle) {
    CURL* curl = static_cast<CURL*>(handle);
    std::string body;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kGetTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kGetTimeoutSeconds);
    if (!succeeded(curl, curl_easy_perform(curl))) return false;
    m_response.swap(body);
    return !m_response.empty();
}

bool CCNetwork::download(void* handle) {
    CURL* curl = static_cast<CURL*>(handle);
    FILE* file = fopen(m_fileName.c_str(), "wb");
    if (!file) return false;
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kDownloadBufferBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, downLoadPackage);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressAdapter);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // A stalled server must not hold the transfer for ever.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, g_downloadStallSeconds.load());
    bool ok = succeeded(curl, curl_easy_perform(curl));
    ok = fclose(file) == 0 && ok;
    // What a failed transfer left (part of a pack, an error page) is never kept.
    if (!ok) remove(m_fileName.c_str());
    // A file appeared in the storage folder: reads that found its name absent look again.
    if (RuntimeServices::Live()) engine::FileUtils::getInstance()->noteFoldersChanged();
    return ok;
}

size_t CCNetwork::writer(char* data, size_t size, size_t count, std::string* out) {
    if (!out) return 0;
    out->append(data, size * count);
    return size * count;
}

size_t CCNetwork::downLoadPackage(void* data, size_t size, size_t count, void* file) {
    return fwrite(data, size, count, static_cast<FILE*>(file));
}

int CCNetwork::progressFunc(void* network, double total, double now, double, double) {
    CCNetwork* self = static_cast<CCNetwork*>(network);
    float whole = static_cast<float>(total);
    int percent = whole > 0 ? static_cast<int>(now / whole * 100) : 100;
    self->m_progress.store(percent, std::memory_order_relaxed);
    return 0;
}
