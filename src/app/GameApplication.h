#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/base/Ref.h"
#include "engine/director/Application.h"

// The one application object of the library: brings the game up at launch (view, memory class,
// script host, the first scene, the frame hook, the connection worker) and then runs the per-frame
// tick that pumps the network, the script loader and the update manager.
class GameApplication : public engine::Application, public engine::Ref {
public:
    GameApplication();
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Scheduled step of the normal start: runs once, then starts the game.
    void waitNormalStart(float dt);
    // Points the file layer at the packs and shows the first scene.
    void ShowLoading();

    // The frame hook: context is the application.
    static void onTick(void* context);

    // Queues the script list and the two start-up scripts.
    void LoadScripts();
    // Appends every entry of "loadList2.csv" to the script queue: 0 when the list is empty or
    // missing, 1 otherwise.
    int LoadLuaFiles();
    // Runs up to ten queued scripts.
    void LoadLuaTick();
    // Runs one script file through the script host.
    void DoFile(const char* path);

    // Sets the low-memory flags from the platform's heap figures; never clears them.
    static void ClassifyMemory(int32_t heapSize, int32_t freeHeap);

    size_t GetScriptQueueSize() const { return m_scriptQueue.size(); }
    uint32_t GetScriptTotal() const { return m_scriptTotal; }

private:
    void StartGame();

    std::deque<std::string> m_scriptQueue;  // front is the next script to run
    uint32_t m_scriptTotal = 0;             // every script ever queued; the loading bar's denominator
};
