/*
 * Turns library load, renderer start and process exit into actions on the one live Runtime. Load
 * has to come first, since the renderer call gives up when Runtime::Current() is null.
 */
#include "host/entry/HostEntryPoints.h"

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "src/app/GameApplication.h"
#include "src/app/Runtime.h"

int32_t HostEntry_OnLoad() {
    if (Runtime::Current() == nullptr) {
        new Runtime();  // the live runtime until HostEntry_Exit
    }
    return kHostInterfaceVersion;
}

void HostEntry_RendererInit(int32_t width, int32_t height) {
    Runtime* runtime = Runtime::Current();
    if (runtime == nullptr) {
        engine::log("HostEntry_RendererInit: the library is not loaded");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    // The director's view doubles as the started mark. It is set before run(), so a later call
    // takes the other path, where width and height are ignored.
    if (director->getOpenGLView() == nullptr) {
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        director->setOpenGLView(view);
        GameApplication* app = new GameApplication();
        runtime->AdoptApplication(app);
        app->run();
        return;
    }
    // The software renderer keeps no drawing-context state, textures included, so coming back
    // only has to be announced.
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground", nullptr);
}

void HostEntry_Exit() {
    // Deleting null does nothing, so an exit without a load is harmless.
    delete Runtime::Current();
}
