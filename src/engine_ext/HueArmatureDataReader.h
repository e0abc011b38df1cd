#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/engine_ext/ArmatureLoaderThread.h"

namespace engine {
class ArmatureDataManager;
class Ref;
class Scheduler;
}  // namespace engine

// One sprite sheet of an armature file: the sheet and its texture.
struct sPlistOneInfo {
    std::string m_strPlist;
    std::string m_strTexture;
};

// The sheets of one armature file, in file order, and the hues they are loaded for.
struct sPlistInfo {
    std::vector<sPlistOneInfo> m_vecPlists;
    std::map<int, bool> m_mapHueLoaded;

    bool isLoad(int hue) const;
};

// Hue-aware loading of armature files: each file is read once (its bones, displays and animations serve
// every hue), its sprite sheets once per hue, cut from hue-shifted textures (HueSpriteFrameCache), so that
// armatures made with that hue show them.
//
// Files are read at once (addDataFromFileUseHsl) or on the loader thread (addDataFromFileAsyncUseHsl),
// whose parsed files a step on the scheduler takes up on the main thread, one a frame, in request order;
// each request's callback gets the share of the requests finished. The loader thread starts with the first
// asynchronous request and is joined when the reader goes (requests already queued are read first).
//
// A file that cannot be read stays in the loaded list with no sheet record: later loads of it do nothing
// and it never reports finished. Saturation and lightness are carried and do nothing.
// Main thread only (the loader thread keeps to its own queues and the data manager's registry lock).
class HueArmatureDataReader {
public:
    // `scheduler` (may be null: asynchronous requests then never finish) runs the result step.
    HueArmatureDataReader(engine::ArmatureDataManager& manager, engine::Scheduler* scheduler);
    ~HueArmatureDataReader();
    HueArmatureDataReader(const HueArmatureDataReader&) = delete;
    HueArmatureDataReader& operator=(const HueArmatureDataReader&) = delete;

    void addDataFromFileUseHsl(const char* file, int hue, int saturation, int lightness);
    // `callback`, when given, runs on the main thread with the share of the pending requests finished
    // (1.0 when none is left); `target`, when given, is retained until then.
    void addDataFromFileAsyncUseHsl(const char* file, engine::Ref* target, const std::function<void(float)>& callback,
                                    int hue, int saturation, int lightness);
    // Whether every texture of the file's sheets has arrived for that hue (false for a file without sheets).
    bool IsArmatureLoadFinish(const char* file, int hue, int saturation, int lightness);
    // Drops the file's sheet frames and textures of that hue that nothing shows any more; true when any
    // went, and then the next load with that hue loads the sheets again.
    bool TryPurgeArmature(const char* file, int hue, int saturation, int lightness);
    // Whether the file was read and its sheets are loaded for that hue.
    bool HavedDataFromFile(const char* file, int hue, int saturation, int lightness) const;

    // Asynchronous requests not yet finished on the main thread.
    unsigned int GetPendingCount() const { return m_uPendingCount; }
    // Waits up to `timeout` for the loader thread to have a parsed file waiting (loading screens, tests).
    bool WaitForLoadedFile(std::chrono::milliseconds timeout);

private:
    bool IsLoaded(const std::string& file) const;
    // Marks a file's sheets loaded for `hue` and loads them again, when they are recorded and not loaded.
    void ReloadSheets(const std::string& file, int hue, int saturation, int lightness);
    // The file's sheet record, made when missing, marked loaded for `hue` and with no sheets.
    sPlistInfo& StartSheetRecord(const std::string& file, int hue);
    // The scheduled step: takes up at most one parsed file.
    void LoadedFileStep();
    float Progress() const;

    engine::ArmatureDataManager& m_manager;
    engine::Scheduler* m_scheduler;
    std::vector<std::string> m_vecLoadedFiles;  // in the callers' spelling, in load order
    std::map<std::string, sPlistInfo> m_mapPlists;
    unsigned int m_uPendingCount = 0;
    unsigned int m_uTotalCount = 0;
    unsigned int m_uStepId = 0;                      // the scheduled result step, 0 while none
    std::unique_ptr<ArmatureLoaderThread> m_loader;  // made with the first asynchronous request
};
