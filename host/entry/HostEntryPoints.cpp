#include "host/entry/HostEntryPoints.h"

#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "src/app/GameApplication.h"

int32_t HostEntry_OnLoad() {
    return kHostInterfaceVersion;
}

void HostEntry_RendererInit(int32_t width, int32_t height) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getOpenGLView() == nullptr) {
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        director->setOpenGLView(view);
        new GameApplication();  // kept as the process's application until HostEntry_Exit
        engine::Application::getInstance()->run();
        return;
    }
    // The software renderer keeps no drawing-context state, textures included, so coming back
    // only has to be announced.
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground", nullptr);
}

void HostEntry_Exit() {
    GameApplication* app = dynamic_cast<GameApplication*>(engine::Application::getInstance());
    if (app != nullptr) {
        // The scheduler lets go of the application first, so releasing it here destroys it.
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(app);
        app->release();
    }
}
