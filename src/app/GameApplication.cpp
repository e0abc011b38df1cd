/*
 * Brings the game up, then drives it from a per-frame hook. Launch prepares the view, the memory
 * flags and the Lua bindings and schedules a one-shot step, which pushes the first scene, installs
 * the hook and hands the network client to the thread pool. From then on a frame pumps the client,
 * the script queue, the update manager and the audio. The script queue is not filled at launch:
 * the loader fills it once it sees AutoUpdateMgr::GIsStartLoading set.
 */
#include "src/app/GameApplication.h"

#include <cstdlib>
#include <ctime>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Scene.h"
#include "engine/script/LuaEngine.h"
#include "src/app/DesignResolution.h"
#include "src/app/LoadingBarProgress.h"
#include "src/common/GlobalFlags.h"
#include "src/common/ThreadPool.h"
#include "src/net/ClientMgr.h"
#include "src/platform/GamePlatformMgr.h"
#include "src/script/LuaCMsgpack.h"
#include "src/script/LuaPack.h"
#include "src/script/bindings/BrambleBindings.h"
#include "src/storage/tables/ZCsv.h"
#include "src/update/AutoUpdateMgr.h"

namespace {

const int kScriptsPerFrame = 10;
const int32_t kLowEndHeapSize = 524288;
const int32_t kSmallHeapSize = 1023999;
const int32_t kSmallHeapFree = 511999;
const int32_t kLowMemFree = 204799;
const int32_t kForegroundLowMemFree = 81919;
// The platform event the scripts get when the application returns to the foreground.
const int kForegroundEvent = 999;

}  // namespace

// Has to run after the runtime is built, because the runtime's first service resets the global
// flags and could undo these.
GameApplication::GameApplication() {
    g_bIsUseBFile = true;
    g_bIsUseBTexture = true;
    g_bIsUseLuaPack = true;
}

// Uses the director, the audio engine and the thread pool, so it must run before those services
// stop; Runtime releases the application first for this.
GameApplication::~GameApplication() {
    engine::Director* director = engine::Director::getInstance();
    // The hook holds a bare pointer to this object and must not outlive it. The check leaves a
    // hook installed with another context in place.
    if (director->getFrameHookContext() == this) {
        director->setFrameHook(nullptr, nullptr);
    }
    engine::AudioEngine::end();
    if (CThreadPool* pool = ThreadPool()) {
        pool->shutdown();
    }
}

void GameApplication::ClassifyMemory(int32_t heapSize, int32_t freeHeap) {
    // A heap below 524288 counts as low-end whatever is free; one up to 1023999 counts only with
    // at most 511999 free. So 800000 with 500000 free sets the flag, and 800000 with 600000 free
    // does not.
    if (heapSize < kLowEndHeapSize || (heapSize <= kSmallHeapSize && freeHeap <= kSmallHeapFree)) {
        g_bIsLowEndPhone = true;
    }
    if (freeHeap <= kLowMemFree) {
        g_bIsLowMem = true;
    }
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::log("GameApplication::applicationDidFinishLaunching");
    srand48(static_cast<long>(std::time(nullptr)));

    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    // Leaves before the start step is scheduled, so without a view the game never starts.
    if (view == nullptr) {
        engine::log("GameApplication: the director has no view");
        return false;
    }
    director->setProjection(engine::Projection::TwoD);

    const engine::Size& frame = view->getFrameSize();
    const DesignResolution design = DesignResolution::forFrame(frame.width, frame.height);
    view->setDesignResolutionSize(static_cast<float>(design.width), static_cast<float>(design.height), design.policy);
    engine::log("frame %gx%g, design resolution %dx%d, policy %d", frame.width, frame.height, design.width,
                design.height, static_cast<int>(design.policy));

    GamePlatformMgr* platform = GamePlatformMgr::shared();
    const int32_t heapSize = platform->getNativeHeapSize();
    const int32_t freeHeap = platform->getNativeHeapFreeSize();
    ClassifyMemory(heapSize, freeHeap);
    engine::log("native heap %d, free %d: low-end phone %d, low memory %d", heapSize, freeHeap,
                g_bIsLowEndPhone ? 1 : 0, g_bIsLowMem ? 1 : 0);

    director->setAnimationInterval(1.0 / 30);

    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    if (LuaPack::installInto(stack)) {
        engine::log("scripts run from the script pack");
    }
    // The library's binding module, then MessagePack. The engine's scene-file, web-socket and UI
    // bindings come before these once they exist.
    lua_State* L = stack->getLuaState();
    // Opening the modules may leave values on the Lua stack; restoring the saved top drops them.
    const int top = lua_gettop(L);
    tolua_Bramble_open(L);
    luaopen_cmsgpack(L);
    lua_settop(L, top);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    engine::log("The most priority work path: %s", files->getMostPriorityWorkPaths().c_str());
    files->setIsEnableWorkPaths(true);

    // The game starts from a scheduler callback, after this launch callback has returned.
    director->getScheduler()->schedule(schedule_selector(GameApplication::waitNormalStart), this, 0.1f, false);
    return true;
}

void GameApplication::waitNormalStart(float) {
    // Removed first because the selector would fire again; a second run would push another scene
    // and hand the client to the pool twice.
    engine::Director::getInstance()->getScheduler()->unschedule(schedule_selector(GameApplication::waitNormalStart),
                                                                this);
    StartGame();
}

void GameApplication::StartGame() {
    ShowLoading();
    // The static hook gets the application back through this context pointer, which the destructor
    // compares before clearing it.
    engine::Director::getInstance()->setFrameHook(&GameApplication::onTick, this);
    CThreadPool* pool = ThreadPool();
    ClientMgr* client = ClientMgr::sharedClientMgr();
    if (pool != nullptr && client != nullptr) {
        pool->execute(client, -1);
    }
}

void GameApplication::ShowLoading() {
    if (AutoUpdateMgr* update = AutoUpdateMgr::sharedAutoUpdateMgr()) {
        update->TrySetUpdatePath();
    }
    engine::FileUtils::getInstance()->setIsEnableWorkPaths(true);
    m_scriptQueue.clear();
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) {
        return;
    }
    engine::Director::getInstance()->pushScene(scene);
    engine::log("GameApplication::ShowLoading: first scene pushed");
}

void GameApplication::onTick(void* context) {
    if (ClientMgr* client = ClientMgr::sharedClientMgr()) {
        client->onTick();
    }
    if (context != nullptr) {
        static_cast<GameApplication*>(context)->LoadLuaTick();
    }
    AutoUpdateMgr* update = AutoUpdateMgr::sharedAutoUpdateMgr();
    // Runs after the script loader, so a start-loading request raised in this tick is seen on the
    // next frame.
    if (update != nullptr && update->GetState() != UPDATE_STATE_FINISHED) {
        update->OnTick();
    }
    engine::AudioEngine::getInstance()->update();
}

void GameApplication::LoadScripts() {
    // The queue runs front to back, so the listed scripts go first and main.lua last. LoadLuaFiles
    // counts its own entries; only the two added here need counting below.
    LoadLuaFiles();
    m_scriptQueue.push_back("scripts/strict.lua");
    m_scriptQueue.push_back("scripts/main.lua");
    m_scriptTotal += 2;
}

int GameApplication::LoadLuaFiles() {
    ZCsv list("loadList2.csv", ',');
    if (list.GetLength() == 0) {
        return 0;
    }
    while (!list.IsEnd()) {
        char path[256];
        list.ReadString(path, sizeof(path));
        m_scriptQueue.push_back(path);
        ++m_scriptTotal;
        // Moves on to the next row, which is what lets the loop reach the end of the list.
        list.ReadLine();
    }
    return 1;
}

void GameApplication::LoadLuaTick() {
    // Spreads the scripts over frames so that the screen keeps drawing: 25 queued scripts take
    // three frames, as 10, 10 and 5.
    for (int i = 0; i < kScriptsPerFrame && !m_scriptQueue.empty(); ++i) {
        // A copy, since pop_front destroys the queued string while the path is still needed.
        const std::string path = m_scriptQueue.front();
        m_scriptQueue.pop_front();
        // The script about to run already counts as done: with 52 in total, the first leaves 51
        // and reads 1.
        const float percent = LoadingBarProgress::percent(m_scriptTotal, static_cast<uint32_t>(m_scriptQueue.size()));
        engine::log("LoadLuaTick: %s, bar %d", path.c_str(), static_cast<int>(percent));
        DoFile(path.c_str());
    }
    // Checked after the loop, so scripts queued here start on the next frame. Clearing the flag
    // keeps the list from being queued again each frame.
    if (AutoUpdateMgr::GIsStartLoading) {
        LoadScripts();
        AutoUpdateMgr::GIsStartLoading = false;
    }
}

void GameApplication::DoFile(const char* path) {
    if (path == nullptr) {
        return;
    }
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(path);
    engine::LuaEngine::getInstance()->getLuaStack()->executeScriptFile(fullPath.c_str());
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    engine::AudioEngine::getInstance()->pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    engine::AudioEngine::getInstance()->resumeAllEffects();
    GamePlatformMgr::shared()->excuteScriptGPEventHandler(kForegroundEvent, {0});
    // A stricter limit than at launch: 150000 free sets the flag there but not here. A flag
    // already set stays set.
    if (GamePlatformMgr::shared()->getNativeHeapFreeSize() <= kForegroundLowMemFree) {
        g_bIsLowMem = true;
    }
}
