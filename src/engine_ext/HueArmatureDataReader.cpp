/*
 * Loads armature files and tracks, per file, which hues have had their sheets loaded. Both load
 * paths enter the name in the loaded list first, take the sheet names from the parse, then write a
 * sheet record and load each sheet through HueSpriteFrameCache. The asynchronous path splits this
 * in two: the request goes to the loader thread, and LoadedFileStep finishes it on the main
 * thread. A later load of a listed file skips the parse and goes to ReloadSheets, which acts on
 * the hue flags that TryPurgeArmature clears.
 */
#include "src/engine_ext/HueArmatureDataReader.h"

#include <algorithm>
#include <utility>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureFileContents.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/Texture2D.h"
#include "src/engine_ext/HueSpriteFrameCache.h"
#include "src/engine_ext/HueTextureCache.h"

namespace {
// Keeps a target retained for as long as the request that serves it exists.
std::shared_ptr<engine::Ref> Hold(engine::Ref* target) {
    // The retain here is matched by the release in the deleter, which runs when the last copy of
    // the pointer goes. Without that deleter the shared_ptr would delete an object that others may
    // still hold by reference count.
    if (!target) return nullptr;
    target->retain();
    return std::shared_ptr<engine::Ref>(target, [](engine::Ref* held) { held->release(); });
}

sPlistOneInfo SheetPair(const std::string& directory, const std::string& name) {
    return {engine::armatureSheetPath(directory, name, ".plist"), engine::armatureSheetPath(directory, name, ".png")};
}

void LoadSheetUseHsl(const sPlistOneInfo& pair, int hue, int saturation, int lightness) {
    HueSpriteFrameCache::getInstance()->addSpriteFramesWithFileUseHsl(
        pair.m_strPlist.c_str(), pair.m_strTexture.c_str(), hue, saturation, lightness);
}
}  // namespace

bool sPlistInfo::isLoad(int hue) const {
    // A hue never loaded has no entry and a purged one has a false entry; both count as not
    // loaded.
    const auto found = m_mapHueLoaded.find(hue);
    return found != m_mapHueLoaded.end() && found->second;
}

HueArmatureDataReader::HueArmatureDataReader(engine::ArmatureDataManager& manager, engine::Scheduler* scheduler)
    : m_manager(manager), m_scheduler(scheduler) {}

HueArmatureDataReader::~HueArmatureDataReader() {
    // The step's callback captures this, so it is unscheduled before the members it uses go away.
    if (m_uStepId != 0 && m_scheduler) m_scheduler->unscheduleCallback(m_uStepId);
    m_loader.reset();
}

bool HueArmatureDataReader::IsLoaded(const std::string& file) const {
    return std::find(m_vecLoadedFiles.begin(), m_vecLoadedFiles.end(), file) != m_vecLoadedFiles.end();
}

void HueArmatureDataReader::ReloadSheets(const std::string& file, int hue, int saturation, int lightness) {
    const auto found = m_mapPlists.find(file);
    if (found == m_mapPlists.end() || found->second.isLoad(hue)) return;
    found->second.m_mapHueLoaded[hue] = true;
    // The loop walks a copy, so it does not depend on the record staying unchanged while the
    // sheets load.
    const std::vector<sPlistOneInfo> pairs = found->second.m_vecPlists;
    for (const sPlistOneInfo& pair : pairs) LoadSheetUseHsl(pair, hue, saturation, lightness);
}

sPlistInfo& HueArmatureDataReader::StartSheetRecord(const std::string& file, int hue) {
    sPlistInfo& record = m_mapPlists[file];
    record.m_mapHueLoaded[hue] = true;
    // Emptying the list keeps a repeated start from doubling the sheets, while the flags of other
    // hues stay. The returned reference survives later insertions, since a map does not move its
    // entries.
    record.m_vecPlists.clear();
    return record;
}

void HueArmatureDataReader::addDataFromFileUseHsl(const char* file, int hue, int saturation, int lightness) {
    if (!file) return;
    const std::string name = file;
    if (IsLoaded(name)) {
        ReloadSheets(name, hue, saturation, lightness);
        return;
    }
    m_vecLoadedFiles.push_back(name);
    const std::string directory = engine::armatureFileFolder(name);
    const EArmatureFileType type = ArmatureFileTypeOf(name);
    const std::vector<unsigned char> data = engine::FileUtils::getInstance()->getDataFromFile(name);
    std::vector<std::string> sheetNames;
    if (!ReadArmatureFileData(type, data, name, m_manager, sheetNames)) return;
    sPlistInfo& record = StartSheetRecord(name, hue);
    for (const std::string& sheetName : sheetNames) {
        record.m_vecPlists.push_back(SheetPair(directory, sheetName));
        LoadSheetUseHsl(record.m_vecPlists.back(), hue, saturation, lightness);
    }
}

float HueArmatureDataReader::Progress() const {
    // Counts requests, not bytes or sheets: with 4 requests and 3 pending the result is 0.25. The
    // total grows when requests join a running batch, so the value can drop: 1 of 2 done is 0.5,
    // and two more requests make it 1 of 4. With nothing pending it is 1, which also avoids
    // dividing by zero.
    if (m_uPendingCount == 0 || m_uTotalCount == 0) return 1.0f;
    return static_cast<float>(m_uTotalCount - m_uPendingCount) / static_cast<float>(m_uTotalCount);
}

void HueArmatureDataReader::addDataFromFileAsyncUseHsl(const char* file, engine::Ref* target,
                                                       const std::function<void(float)>& callback, int hue,
                                                       int saturation, int lightness) {
    if (!file) return;
    const std::string name = file;
    if (IsLoaded(name)) {
        ReloadSheets(name, hue, saturation, lightness);
        // Runs before this function returns, with the progress of the whole batch rather than of
        // this file. The target is not retained on this path.
        if (callback) callback(Progress());
        return;
    }
    m_vecLoadedFiles.push_back(name);
    if (!m_loader) m_loader = std::make_unique<ArmatureLoaderThread>(m_manager);
    // Tested before the count goes up, so only the first request of a batch schedules the step and
    // later ones share it.
    if (m_uPendingCount == 0 && m_scheduler)
        m_uStepId = m_scheduler->scheduleCallback([this](float) { LoadedFileStep(); }, 0.0f, false);
    ++m_uPendingCount;
    ++m_uTotalCount;

    auto request = std::make_unique<ArmatureLoadRequest>();
    request->file = name;
    request->fullPath = engine::FileUtils::getInstance()->fullPathForFilename(name);
    request->directory = engine::armatureFileFolder(name);
    request->target = Hold(target);
    request->callback = callback;
    // Copied now, so a later change of the manager's setting does not affect a request already
    // queued.
    request->autoLoad = m_manager.isAutoLoadSpriteFile();
    request->hue = hue;
    request->fileType = ArmatureFileTypeOf(name);
    m_loader->Push(std::move(request));
}

void HueArmatureDataReader::LoadedFileStep() {
    // An empty result means no parsed file is ready yet; the step stays scheduled and looks again
    // next time.
    std::unique_ptr<ArmatureParsedData> parsed = m_loader ? m_loader->Pop() : nullptr;
    if (!parsed) return;
    const ArmatureLoadRequest& request = *parsed->request;
    // A file that could not be read gets no sheet record.
    if (parsed->read && request.autoLoad) {
        sPlistInfo& record = StartSheetRecord(request.file, request.hue);
        // The request's own folder: later requests never change where this file's sheets are.
        for (const std::string& sheetName : parsed->sheetNames) {
            record.m_vecPlists.push_back(SheetPair(request.directory, sheetName));
            const sPlistOneInfo& pair = record.m_vecPlists.back();
            if (request.hue == 0)
                HueSpriteFrameCache::getInstance()->addSpriteFramesWithFile(pair.m_strPlist, pair.m_strTexture);
            else
                LoadSheetUseHsl(pair, request.hue, 0, 0);
        }
    }
    // The counters and the step are settled before the callback runs, because the callback may ask
    // for another file. That request then sees a pending count of 0 and schedules a fresh step;
    // unscheduling after the callback would cancel the new step instead of the old one.
    --m_uPendingCount;
    const float progress = Progress();
    if (m_uPendingCount == 0) {
        m_uTotalCount = 0;
        if (m_scheduler) m_scheduler->unscheduleCallback(m_uStepId);
        m_uStepId = 0;
    }
    // The target stays retained until its callback has run.
    if (request.callback) request.callback(progress);
}

bool HueArmatureDataReader::IsArmatureLoadFinish(const char* file, int hue, int, int) {
    const auto found = file ? m_mapPlists.find(file) : m_mapPlists.end();
    // The check for an empty list matters: the loop below would otherwise find nothing missing and
    // answer true.
    if (found == m_mapPlists.end() || found->second.m_vecPlists.empty()) return false;
    HueTextureCache* textures = HueTextureCache::getInstance();
    for (const sPlistOneInfo& pair : found->second.m_vecPlists) {
        const engine::Texture2D* texture = textures->textureForPath(pair.m_strTexture.c_str(), hue);
        if (!texture || !texture->hasPixels()) return false;
    }
    return true;
}

bool HueArmatureDataReader::TryPurgeArmature(const char* file, int hue, int saturation, int lightness) {
    const auto found = file ? m_mapPlists.find(file) : m_mapPlists.end();
    if (found == m_mapPlists.end()) return false;
    HueTextureCache* textures = HueTextureCache::getInstance();
    HueSpriteFrameCache* frames = HueSpriteFrameCache::getInstance();
    // Any sheet that went must be loaded again with this hue, so the answer gathers every pair's.
    bool removed = false;
    for (const sPlistOneInfo& pair : found->second.m_vecPlists) {
        const char* sheet = pair.m_strPlist.c_str();
        const char* texture = pair.m_strTexture.c_str();
        // A sheet of which something still shows a frame keeps its frames and its texture.
        if (!textures->textureForPath(texture, hue) || frames->IsSpriteFrameFromFileInUse(sheet, hue)) continue;
        // Both removals run into their own variables before the results are combined, so a true
        // answer from one never short-circuits the other.
        const bool framesRemoved = frames->removeUnusedSpriteFramesFromFile(sheet, hue, saturation, lightness);
        const bool textureRemoved = textures->removeUnusedTexturesForPath(texture, hue);
        removed = removed || framesRemoved || textureRemoved;
    }
    // One flag covers all sheets of the file for this hue, so losing one sheet of three makes the
    // next load go through all three. If nothing went, the flag stays set and that load does
    // nothing.
    if (removed) found->second.m_mapHueLoaded[hue] = false;
    return removed;
}

bool HueArmatureDataReader::HavedDataFromFile(const char* file, int hue, int, int) const {
    // An asynchronous file is listed when requested but flagged only when LoadedFileStep takes it
    // up, so both are checked. True does not mean the pixels have arrived; IsArmatureLoadFinish
    // tests that.
    if (!file || !IsLoaded(file)) return false;
    const auto found = m_mapPlists.find(file);
    return found != m_mapPlists.end() && found->second.isLoad(hue);
}

bool HueArmatureDataReader::WaitForLoadedFile(std::chrono::milliseconds timeout) {
    // False at once when no asynchronous request was ever made. Waiting does not finish a request:
    // LoadedFileStep still has to take the file up.
    return m_loader && m_loader->WaitForResult(timeout);
}
