#pragma once

#include <memory>
#include <vector>

#include "src/common/RuntimeServices.h"

class CCEngineFileSource;
class GameApplication;

// The one runtime of the library: owns every process-wide service, starts them in this fixed
// order and stops them in the exact reverse order.
//
//    1. process flags          the g_ flags put back to their start values (nothing to stop)
//    2. file layer             CCFileLayer: pack list, pack root path, find-file mode
//    3. file utilities         engine::FileUtils
//    4. file source seat       CCEngineFileSource seated in the file utilities
//    5. platform bridge        HostBridge
//    6. notification centre    engine::NotificationCenter
//    7. script engine          engine::LuaEngine
//    8. script pack            LuaPack
//    9. key-value store        engine::KeyValueStore
//   10. texture cache          HueTextureCache in engine::TextureCache's place
//   11. sprite frame cache     HueSpriteFrameCache in engine::SpriteFrameCache's place
//   12. animation cache        engine::AnimationCache
//   13. font cache             engine::FontCache
//   14. armature data manager  engine::ArmatureDataManager
//   15. sprite data manager    TesseraeSpriteManager
//   16. scene reader           engine::SceneReader
//   17. audio engine           engine::AudioEngine
//   18. UI helper              engine::ui::UIHelper
//   19. UI action manager      engine::ui::UIActionManager
//   20. director               engine::Director (after the services its scenes use, so that its
//                              scene graph is the first engine service to go); the texture cache
//                              finishes its background loads on its scheduler
//   21. armature hue loading   HueArmatureDataManager (its loader thread is joined at its stop)
//   22. thread pool            CThreadPool (waits for its threads to leave when it goes)
//   23. network manager        ClientMgr (at shut-down its worker is stopped and joined first)
//   24. update manager         AutoUpdateMgr
//   25. actor registry         ActorSystem
//   26. current map            the slot CurrentMap reads (the map belongs to the map scene)
//
// The list is Runtime::Order() in Runtime.cpp, which tests/app/RuntimeTest.cpp pins.
//
// The log is below all of them: log_core and engine::log end in the engine log's one sink, which
// the host (HostLog) or a test (engine::LogRecorder) fills and which works before the first start
// and after the last stop, so every start, every stop and a late accessor call is logged.
//
// A manager that arrives later takes one line in Runtime::Order() at its place. The application
// object (GameApplication) is not part of the order: the host's renderer initialisation creates it
// and hands it to the runtime, which releases it before the first service stops.
//
// The host's library-load entry creates the runtime and its exit entry destroys it; tests make a
// fresh one per test. At most one runtime lives at a time; a second may follow the first in the same
// process. Main thread only. Each start and stop is logged ("runtime: started ...", "runtime:
// stopping ...").
class Runtime : public RuntimeServices {
public:
    Runtime();
    ~Runtime();

    // The live runtime, or null.
    static Runtime* Current();

    // Takes over the one reference of the application; released first at shut-down.
    void AdoptApplication(GameApplication* app);
    GameApplication* Application() const { return m_application; }

    // One entry of the order: its name, how it starts and how it stops.
    struct Service;

private:
    static const std::vector<Service>& Order();
    void ReleaseApplication();

    std::unique_ptr<CCEngineFileSource> m_fileSource;
    GameApplication* m_application = nullptr;
};
