#include "host/program/HostSession.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/files/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/window/SdlWindow.h"
#include "host/bridge/HostDevice.h"
#include "host/entry/HostEntryPoints.h"
#include "host/program/HostDriver.h"
#include "host/program/HostInputFeed.h"
#include "host/program/HostLog.h"
#include "src/app/GameApplication.h"
#include "src/app/Runtime.h"
#include "src/common/GlobalFlags.h"
#include "src/platform/HostBridge.h"
#include "src/update/AutoUpdateMgr.h"

namespace {

// What the library asked of the host over the whole run, one line per method.
void logHostCalls(HostLog& log) {
    std::map<std::string, int> counts;
    std::map<std::string, bool> missing;
    HostBridge* bridge = HostBridge::getInstance();
    if (bridge == nullptr) {
        return;
    }
    for (const HostCall& call : bridge->calls()) {
        const std::string key = call.className + "." + call.method + " " + call.signature;
        ++counts[key];
        missing[key] = call.missing;
    }
    for (const auto& entry : counts) {
        log.line("the library called %s %d time(s)%s", entry.first.c_str(), entry.second,
                 missing[entry.first] ? " (not provided: neutral answer)" : "");
    }
}

}  // namespace

HostSession::HostSession(const HostOptions& options, std::FILE* log) : m_options(options), m_out(log) {}

int HostSession::run() {
    HostLog log(m_out);
    std::error_code error;
    if (!std::filesystem::is_directory(m_options.assetsDir, error)) {
        log.line("no asset folder %s", m_options.assetsDir.c_str());
        return 1;
    }
    std::filesystem::create_directories(m_options.workDir, error);
    if (!std::filesystem::is_directory(m_options.workDir, error)) {
        log.line("cannot make the work folder %s", m_options.workDir.c_str());
        return 1;
    }

    // Library load starts the runtime, whose services the device and the paths below go into.
    log.line("library load: interface version 0x%x", static_cast<unsigned>(HostEntry_OnLoad()));

    std::unique_ptr<HostDevice> device(new HostDevice());
    if (m_options.heapSize >= 0) {
        device->settings.nativeHeapSize = m_options.heapSize;
    }
    if (m_options.heapFree >= 0) {
        device->settings.nativeHeapFreeSize = m_options.heapFree;
    }
    device->settings.language = m_options.language;
    log.line("device: %dx%d, native heap %lld KiB, free %lld KiB, model \"%s\", language %d", m_options.width,
             m_options.height, static_cast<long long>(device->settings.nativeHeapSize),
             static_cast<long long>(device->settings.nativeHeapFreeSize), device->settings.phoneModel.c_str(),
             static_cast<int>(device->settings.language));

    // Sound goes to the real device only when the run is shown in a window; headless runs mix on SDL's
    // dummy driver through the same calls.
    engine::AudioEngine::getInstance()->setHeadless(!m_options.window);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(std::filesystem::absolute(m_options.assetsDir).string());
    files->setWritablePath(std::filesystem::absolute(m_options.workDir).string());
    log.line("assets %s, work folder %s", files->getDefaultResourceRootPath().c_str(),
             files->getWritablePath().c_str());

    HostEntry_RendererInit(m_options.width, m_options.height);
    engine::Director* director = engine::Director::getInstance();
    if (engine::GLView* view = director->getOpenGLView()) {
        log.line("view %gx%g, design %gx%g", view->getFrameSize().width, view->getFrameSize().height,
                 view->getDesignResolutionSize().width, view->getDesignResolutionSize().height);
    }

    // Frames are drawn into a window, or in software when a screenshot is asked for, or not at all.
    engine::SoftwareRenderer renderer;
    engine::DrawList drawList;
    std::unique_ptr<engine::SdlWindow> window;
    engine::Image windowFrame;
    if (m_options.window) {
        window = engine::SdlWindow::open("Bramble", m_options.width, m_options.height);
        if (!window) {
            log.line("cannot open a window; see the engine's log");
            HostEntry_Exit();
            return 1;
        }
        if (engine::GLView* view = director->getOpenGLView()) {
            view->setFrameSize(static_cast<float>(window->getPixelWidth()),
                               static_cast<float>(window->getPixelHeight()));
            window->getBackend().configure(*view);
        }
        log.line("window %dx%d", window->getPixelWidth(), window->getPixelHeight());
        drawList.setBackend(&window->getBackend());
        director->setDrawContext(&drawList);
    } else if (!m_options.screenshotPath.empty() && director->getOpenGLView() != nullptr) {
        renderer.configure(*director->getOpenGLView());
        drawList.setBackend(&renderer);
        director->setDrawContext(&drawList);
    }

    // Each driver is made at its frame, so the managers it uses are first made where the game makes them.
    // The connection manager's replies reach the login driver through the application's frame hook, one
    // per frame, as they reach the scripts.
    const std::vector<HostDriver::Start> starts = HostDriver::schedule(m_options, log);
    std::vector<std::unique_ptr<HostDriver>> drivers;
    HostInputFeed input(m_options, log);
    int frame = 0;
    while (frame < m_options.frames && !director->hasEnded()) {
        if (window && !window->pumpEvents(director->getOpenGLView())) {
            log.line("the window was closed");
            break;
        }
        log.setFrame(++frame);
        const auto frameStart = std::chrono::steady_clock::now();
        director->mainLoop(m_options.frameTime);
        if (window) {
            // Read back before presenting, while the frame is still the one drawn.
            if (!m_options.screenshotPath.empty()) window->getBackend().readPixels(windowFrame);
            window->present();
        }
        input.afterFrame(frame, director->getOpenGLView());
        for (const HostDriver::Start& start : starts) {
            if (start.frame == frame) {
                drivers.push_back(start.make());
                drivers.back()->start();
            }
        }
        if (m_options.realTime) {
            std::this_thread::sleep_until(frameStart + std::chrono::duration<float>(m_options.frameTime));
        }
    }

    log.line("ran %d frame(s) of %g s; scenes on the stack: %zu; director ended: %s", frame, m_options.frameTime,
             director->getSceneCount(), director->hasEnded() ? "yes" : "no");
    if (GameApplication* app = Runtime::Current()->Application()) {
        log.line("scripts: %u queued in all, %zu still waiting", app->GetScriptTotal(), app->GetScriptQueueSize());
    }
    log.line("update state %d; low-end phone %d, low memory %d", AutoUpdateMgr::sharedAutoUpdateMgr()->GetState(),
             g_bIsLowEndPhone ? 1 : 0, g_bIsLowMem ? 1 : 0);
    for (const std::unique_ptr<HostDriver>& driver : drivers) {
        driver->logSummary();
    }
    logHostCalls(log);
    if (director->getDrawContext() == &drawList) {
        director->setDrawContext(nullptr);
    }
    if (window) {
        if (!m_options.screenshotPath.empty()) {
            const bool written = windowFrame.savePNG(m_options.screenshotPath);
            log.line("the window's last frame %s %s", written ? "written to" : "could not be written to",
                     m_options.screenshotPath.c_str());
        }
        window.reset();
    } else if (drawList.getBackend() == &renderer) {
        const bool written = renderer.getImage().savePNG(m_options.screenshotPath);
        log.line("drew %u frame(s); last frame %s %s", renderer.getFramesDrawn(),
                 written ? "written to" : "could not be written to", m_options.screenshotPath.c_str());
    }
    // Last made, first gone: a driver may stand on what an earlier one set up (the demo scene on the map).
    while (!drivers.empty()) drivers.pop_back();
    device.reset();
    HostEntry_Exit();
    log.line("exit");
    return 0;
}
