#include "src/app/Runtime.h"

#include <functional>
#include <memory>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/label/FontCache.h"
#include "engine/scene_reader/SceneReader.h"
#include "engine/script/LuaEngine.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/store/KeyValueStore.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/UIActionManager.h"
#include "engine/ui/UIHelper.h"
#include "src/actor/ActorSystem.h"
#include "src/app/GameApplication.h"
#include "src/common/GlobalFlags.h"
#include "src/common/ThreadPool.h"
#include "src/engine_ext/HueArmatureDataManager.h"
#include "src/engine_ext/HueSpriteFrameCache.h"
#include "src/engine_ext/HueTextureCache.h"
#include "src/engine_ext/TesseraeSpriteManager.h"
#include "src/net/ClientMgr.h"
#include "src/platform/HostBridge.h"
#include "src/script/LuaPack.h"
#include "src/storage/files/CCEngineFileSource.h"
#include "src/storage/files/CCFileLayer.h"
#include "src/update/AutoUpdateMgr.h"

struct Runtime::Service {
    const char* name;
    std::function<void(Runtime&)> start;
    std::function<void(Runtime&)> stop;
};

namespace {

// An engine service behind getInstance()/destroyInstance(): made now, destroyed at its stop.
template <class T>
Runtime::Service EngineSingleton(const char* name) {
    return {name, [](Runtime&) { T::getInstance(); }, [](Runtime&) { T::destroyInstance(); }};
}

// A service the runtime makes with new and keeps in its slot; the slot is emptied before the
// object is destroyed, so an accessor never finds a freed object.
template <class T>
Runtime::Service Owned(T* RuntimeServices::*slot, const char* name) {
    return {name, [slot](Runtime& runtime) { runtime.*slot = new T(); },
            [slot](Runtime& runtime) {
                T* service = runtime.*slot;
                runtime.*slot = nullptr;
                delete service;
            }};
}

}  // namespace

// The start-up order; shut-down walks it backwards. A new engine cache behind
// getInstance()/destroyInstance() is one line at its place, for example
//     EngineSingleton<engine::SpriteFrameCache>("sprite frame cache"),
// and a new library manager is one Owned(&RuntimeServices::slot, "name") line plus its slot in
// RuntimeServices, which its accessor reads.
const std::vector<Runtime::Service>& Runtime::Order() {
    // Never destroyed: a runtime held by a static object stops during static destruction.
    static const std::vector<Service>* order = new std::vector<Service>{
        {"process flags", [](Runtime&) { ResetGlobalFlags(); }, [](Runtime&) {}},
        Owned(&RuntimeServices::fileLayer, "file layer"),
        EngineSingleton<engine::FileUtils>("file utilities"),
        {"file source seat",
         [](Runtime& r) {
             r.m_fileSource.reset(new CCEngineFileSource());
             engine::FileUtils::getInstance()->setFileSource(r.m_fileSource.get());
         },
         [](Runtime& r) {
             engine::FileUtils::getInstance()->setFileSource(nullptr);
             r.m_fileSource.reset();
         }},
        Owned(&RuntimeServices::hostBridge, "platform bridge"),
        EngineSingleton<engine::NotificationCenter>("notification centre"),
        EngineSingleton<engine::LuaEngine>("script engine"),
        Owned(&RuntimeServices::luaPack, "script pack"),
        EngineSingleton<engine::KeyValueStore>("key-value store"),
        // The library's hue-aware variants take the engine caches' places.
        {"texture cache", [](Runtime&) { engine::TextureCache::setInstance(std::make_unique<HueTextureCache>()); },
         [](Runtime&) { engine::TextureCache::destroyInstance(); }},
        {"sprite frame cache",
         [](Runtime&) { engine::SpriteFrameCache::setInstance(std::make_unique<HueSpriteFrameCache>()); },
         [](Runtime&) { engine::SpriteFrameCache::destroyInstance(); }},
        EngineSingleton<engine::AnimationCache>("animation cache"),
        EngineSingleton<engine::FontCache>("font cache"),
        EngineSingleton<engine::ArmatureDataManager>("armature data manager"),
        Owned(&RuntimeServices::spriteDataManager, "sprite data manager"),
        EngineSingleton<engine::SceneReader>("scene reader"),
        EngineSingleton<engine::AudioEngine>("audio engine"),
        EngineSingleton<engine::ui::UIHelper>("UI helper"),
        EngineSingleton<engine::ui::UIActionManager>("UI action manager"),
        // The texture cache finishes its background loads on the director's scheduler.
        {"director",
         [](Runtime&) {
             engine::TextureCache::getInstance()->setScheduler(engine::Director::getInstance()->getScheduler());
         },
         [](Runtime&) {
             engine::TextureCache::getInstance()->setScheduler(nullptr);
             engine::Director::destroyInstance();
         }},
        // Takes up its loader thread's files on the director's scheduler; joins the thread at its stop,
        // before the armature data manager the thread registers with goes.
        {"armature hue loading",
         [](Runtime& r) {
             r.hueArmatureDataManager = new HueArmatureDataManager(*engine::ArmatureDataManager::getInstance(),
                                                                   engine::Director::getInstance()->getScheduler());
         },
         [](Runtime& r) {
             HueArmatureDataManager* manager = r.hueArmatureDataManager;
             r.hueArmatureDataManager = nullptr;
             delete manager;
         }},
        Owned(&RuntimeServices::threadPool, "thread pool"),
        {"network manager", [](Runtime& r) { r.clientMgr = new ClientMgr(); },
         [](Runtime& r) {
             ClientMgr* client = r.clientMgr;
             r.clientMgr = nullptr;
             r.threadPool->stop(client);
             delete client;
         }},
        {"update manager",
         [](Runtime& r) {
             AutoUpdateMgr::GIsStartLoading = false;
             r.autoUpdateMgr = new AutoUpdateMgr();
         },
         [](Runtime& r) {
             AutoUpdateMgr* update = r.autoUpdateMgr;
             r.autoUpdateMgr = nullptr;
             update->release();  // a node: the runtime holds its one reference
         }},
        // Its reload queue holds actors: it lets them go while the scene graph is still there.
        Owned(&RuntimeServices::actorSystem, "actor registry"),
        {"current map", [](Runtime& r) { r.currentMap = nullptr; }, [](Runtime& r) { r.currentMap = nullptr; }},
    };
    return *order;
}

Runtime::Runtime() {
    LOG_ASSERT(RuntimeServices::Live() == nullptr);
    SetLive(this);
    for (const Service& service : Order()) {
        service.start(*this);
        engine::log("runtime: started %s", service.name);
    }
}

Runtime::~Runtime() {
    ReleaseApplication();
    const std::vector<Service>& order = Order();
    for (auto service = order.rbegin(); service != order.rend(); ++service) {
        engine::log("runtime: stopping %s", service->name);
        service->stop(*this);
    }
    SetLive(nullptr);
}

Runtime* Runtime::Current() {
    return static_cast<Runtime*>(RuntimeServices::Live());
}

void Runtime::AdoptApplication(GameApplication* app) {
    if (app == m_application) {
        return;
    }
    ReleaseApplication();
    m_application = app;
}

void Runtime::ReleaseApplication() {
    if (m_application == nullptr) {
        return;
    }
    GameApplication* app = m_application;
    m_application = nullptr;
    // The scheduler lets go of the application first, so releasing it here destroys it.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(app);
    engine::log("runtime: releasing the application");
    app->release();
}
