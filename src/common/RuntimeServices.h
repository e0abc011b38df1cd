#pragma once

#include "src/common/Log.h"

class ActorSystem;
class AutoUpdateMgr;
class CCFileLayer;
class ClientMgr;
class CThreadPool;
class HostBridge;
class HueArmatureDataManager;
class LuaPack;
class MapInfo;
class TesseraeSpriteManager;

// Where the accessors of the library's modules find the services of the live runtime
// (ClientMgr::sharedClientMgr, AutoUpdateMgr::sharedAutoUpdateMgr, HostBridge::getInstance,
// CurrentMap, ThreadPool, LuaPack::shared, TesseraeSpriteManager::Instance,
// HueArmatureDataManager::getInstance and the file layer's CCf_
// functions). The runtime (src/app/Runtime) is the
// only subclass: it fills each slot as it starts that service and empties it before stopping it, so
// a slot never points at a freed object. Modules below the application only read the slots.
//
// Set and cleared on the main thread while no worker thread of the runtime runs; the workers only
// read slots in between.
class RuntimeServices {
public:
    // The live runtime's services, or null when no runtime is running.
    static RuntimeServices* Live();

    // Live(), with a log line naming `accessor` when no runtime is running.
    static RuntimeServices* LiveFor(const char* accessor);

    // The service in `slot`, or null with a log line naming `accessor` when no runtime is running or
    // the service is not running (before its start, after its stop).
    template <class T>
    static T* Find(T* RuntimeServices::*slot, const char* accessor) {
        RuntimeServices* live = LiveFor(accessor);
        if (!live) return nullptr;
        if (!(live->*slot)) log_core(LOGLEVEL_WARN, 2, 0, "%s: the service is not running", accessor);
        return live->*slot;
    }

    CCFileLayer* fileLayer = nullptr;
    HostBridge* hostBridge = nullptr;
    LuaPack* luaPack = nullptr;
    CThreadPool* threadPool = nullptr;
    ClientMgr* clientMgr = nullptr;
    AutoUpdateMgr* autoUpdateMgr = nullptr;
    MapInfo* currentMap = nullptr;  // not owned: the map scene's map (or a caller's); null is no map
    TesseraeSpriteManager* spriteDataManager = nullptr;
    ActorSystem* actorSystem = nullptr;
    HueArmatureDataManager* hueArmatureDataManager = nullptr;

protected:
    RuntimeServices() = default;
    ~RuntimeServices() = default;
    RuntimeServices(const RuntimeServices&) = delete;
    RuntimeServices& operator=(const RuntimeServices&) = delete;

    // Makes `services` the live ones (null: none); the runtime calls it first and last.
    static void SetLive(RuntimeServices* services);
};
