#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/image/Image.h"
#include "engine/input/KeyCode.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/window/SdlWindow.h"
#include "tests/engine/support/GoldenImage.h"

namespace {

using engine::Color4B;
using engine::Vec2;

// The window's picture and the software backend's may differ this much in a channel: SDL's software
// renderer blends with divisions by 256 where ours rounds divisions by 255.
constexpr int kTolerance = 4;

// A picture with an alpha ramp: colour from the position, alpha falling off towards the edges.
engine::Image rampPicture(int side) {
    engine::Image image(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int edge = std::min(std::min(x, y), std::min(side - 1 - x, side - 1 - y));
            image.setPixel(
                x, y,
                Color4B(static_cast<unsigned char>(255 * x / side), static_cast<unsigned char>(255 * y / side), 200,
                        static_cast<unsigned char>(std::min(255, 60 + edge * 40))));
        }
    }
    return image;
}

// Draws two vertex-coloured triangles over its content size, additively.
class Glow : public engine::Node {
public:
    static Glow* create() {
        Glow* glow = new Glow();
        glow->init();
        glow->autorelease();
        return glow;
    }
    void draw(engine::DrawContext* context, const engine::AffineTransform& nodeToWorld) override {
        const engine::Size& size = getContentSize();
        const engine::Vertex corners[4] = {{Vec2(0, 0), Color4B(255, 0, 0, 200), 0, 0},
                                           {Vec2(size.width, 0), Color4B(0, 255, 0, 200), 0, 0},
                                           {Vec2(size.width, size.height), Color4B(0, 0, 255, 200), 0, 0},
                                           {Vec2(0, size.height), Color4B(255, 255, 0, 200), 0, 0}};
        const unsigned short indices[6] = {0, 1, 2, 0, 2, 3};
        context->drawTriangles(nullptr, corners, 4, indices, 6, nodeToWorld, engine::kBlendAdditive,
                               engine::Sampling::Nearest);
    }
};

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = engine::SdlWindow::open("window test", 240, 160);
        ASSERT_NE(window, nullptr) << "no window: is there a display?";
        director = engine::Director::getInstance();
        // A 240x160 window showing a 120x100 design with borders: scale 1.6, bars left and right.
        view = engine::GLView::createWithFrameSize(float(window->getPixelWidth()), float(window->getPixelHeight()));
        view->setDesignResolutionSize(120, 100, engine::ResolutionPolicy::ShowAll);
        director->setOpenGLView(view);
        window->getBackend().configure(*view);
        software.configure(*view);
        window->getBackend().setClearColor(Color4B(20, 30, 40, 255));
        software.setClearColor(Color4B(20, 30, 40, 255));
    }
    void TearDown() override {
        if (director) director->setDrawContext(nullptr);
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
        window.reset();
    }
    // One frame of the running scene: recorded once, drawn by the software backend and then by the
    // window's, whose pixels are read back.
    void frame(engine::Image& windowPicture) {
        list.setBackend(&software);
        director->setDrawContext(&list);
        director->mainLoop(1.0f / 30);
        window->getBackend().render(list);
        ASSERT_TRUE(window->getBackend().readPixels(windowPicture));
        window->present();
    }
    // Events SDL delivers after a round trip to the display.
    void pumpFor(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            window->pumpEvents(view);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::unique_ptr<engine::SdlWindow> window;
    engine::Director* director = nullptr;
    engine::GLView* view = nullptr;
    engine::SoftwareRenderer software;
    engine::DrawList list;
};

TEST_F(SdlWindowTest, TheWindowShowsWhatTheSoftwareBackendDraws) {
    // A 200x160 design at scale 1 with bars left and right, so texels land on whole pixels: SDL's
    // software renderer maps texels to pixels its own way between texel centres.
    view->setDesignResolutionSize(200, 160, engine::ResolutionPolicy::ShowAll);
    window->getBackend().configure(*view);
    software.configure(*view);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B(90, 90, 110, 255)));
    engine::LayerColor* veil = engine::LayerColor::create(Color4B(255, 200, 0, 128), 80, 50);
    veil->setPosition(100, 90);
    scene->addChild(veil, 3);
    engine::Texture2D* ramp = engine::Texture2D::createWithImage(rampPicture(24));
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(ramp);
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(10.0f + i * 16.0f, 10.0f + i * 6.0f);
        scene->addChild(sprite, 1);
    }
    engine::Sprite* big = engine::Sprite::createWithTexture(
        engine::Texture2D::createWithImage(rampPicture(16), engine::PixelFormat::RGBA4444));
    big->setAnchorPoint(Vec2(0, 0));
    big->setScale(4.0f);  // 16 texels on 64 pixels
    big->setPosition(20, 80);
    scene->addChild(big, 2);
    engine::Node* glow = Glow::create();
    glow->setContentSize(engine::Size(60, 40));
    glow->setPosition(120, 20);
    scene->addChild(glow, 4);
    director->runWithScene(scene);

    engine::Image shown;
    frame(shown);
    const test_support::PictureComparison result =
        test_support::comparePictures(shown, software.getImage(), kTolerance,
                                      std::string(BRAMBLE_BINARY_DIR) + "/golden-diff/engine/window/window.diff.png");
    EXPECT_TRUE(result.matches) << result.message
                                << " (renderer composes blend modes: " << window->getBackend().composesBlendModes()
                                << ")";
    if (!result.matches) {
        shown.savePNG(std::string(BRAMBLE_BINARY_DIR) + "/golden-diff/engine/window/window.actual.png");
        software.getImage().savePNG(std::string(BRAMBLE_BINARY_DIR) + "/golden-diff/engine/window/software.png");
    }
    // The borders of the design area are the clear colour; the design area is drawn.
    EXPECT_EQ(shown.getPixel(19, 80), Color4B(20, 30, 40, 255));
    EXPECT_EQ(shown.getPixel(20, 5), Color4B(90, 90, 110, 255));
    EXPECT_EQ(shown.getPixel(219, 5), Color4B(90, 90, 110, 255));
    EXPECT_EQ(shown.getPixel(220, 80), Color4B(20, 30, 40, 255));
}

TEST_F(SdlWindowTest, TexturesAreUploadedOnceAndFreedWithTheirTexture) {
    engine::Scene* scene = engine::Scene::create();
    engine::Texture2D* texture = engine::Texture2D::createWithImage(rampPicture(8));
    engine::Sprite* first = engine::Sprite::createWithTexture(texture);
    engine::Sprite* second = engine::Sprite::createWithTexture(texture);
    scene->addChild(first);
    scene->addChild(second);
    scene->addChild(engine::Sprite::createWithTexture(engine::Texture2D::createWithImage(rampPicture(4))));
    director->runWithScene(scene);
    engine::Image shown;
    frame(shown);
    frame(shown);
    EXPECT_EQ(window->getBackend().getUploadCount(), 2u);

    // When the last sprite of a texture goes, so does the texture and its upload.
    scene->removeChild(first);
    scene->removeChild(second);
    frame(shown);
    EXPECT_EQ(window->getBackend().getUploadCount(), 1u);

    // A texture that outlives the backend stops telling it anything.
    engine::Texture2D* kept = engine::Texture2D::createWithImage(rampPicture(6));
    kept->retain();
    scene->addChild(engine::Sprite::createWithTexture(kept));
    frame(shown);
    EXPECT_EQ(window->getBackend().getUploadCount(), 2u);
    director->setDrawContext(nullptr);
    engine::Director::destroyInstance();
    director = nullptr;
    engine::AutoreleasePool::getCurrent().clear();
    window.reset();
    kept->release();  // would reach a destroyed observer if the backend had not let go
}

// Remembers the touches and keys that arrive through the dispatchers.
struct Witness : engine::TouchDelegate, engine::KeypadDelegate {
    std::vector<std::string> events;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override { note("began", touches); }
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override { note("moved", touches); }
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override { note("ended", touches); }
    void keyPressed(int code) override { events.push_back("pressed " + std::to_string(code)); }
    void keyReleased(int code) override { events.push_back("released " + std::to_string(code)); }
    void keyBackClicked() override { events.push_back("back"); }
    void note(const char* what, const std::vector<engine::Touch*>& touches) {
        const Vec2 at = touches.front()->getLocation();
        events.push_back(std::string(what) + " " + std::to_string(std::lround(at.x)) + "," +
                         std::to_string(std::lround(at.y)));
    }
};

void pushMouse(Uint32 type, int x, int y, bool pressed) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = pressed ? SDL_BUTTON_LMASK : 0;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

void pushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&event);
}

TEST_F(SdlWindowTest, TheMouseTouchesKeysPressAndClosingEnds) {
    Witness witness;
    director->getTouchDispatcher()->addStandardDelegate(&witness, 0);
    director->getKeypadDispatcher()->addDelegate(&witness);
    pumpFor(std::chrono::milliseconds(50));  // whatever the display sent first

    // Window pixels to design units: (x - 24) / 1.6, 100 - y / 1.6.
    pushMouse(SDL_MOUSEMOTION, 50, 50, false);  // no button: no touch
    pushMouse(SDL_MOUSEBUTTONDOWN, 40, 32, true);
    pushMouse(SDL_MOUSEMOTION, 56, 48, true);
    pushMouse(SDL_MOUSEBUTTONUP, 72, 64, false);
    pushKey(SDL_KEYDOWN, SDLK_a);
    pushKey(SDL_KEYDOWN, SDLK_a, true);  // held: repeats are not new presses
    pushKey(SDL_KEYUP, SDLK_a);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_F3);
    EXPECT_TRUE(window->pumpEvents(view));
    const std::vector<std::string> expected = {
        "began 10,80", "moved 20,70", "ended 30,60",
        "pressed 97",  "released 97", "back",
        "pressed 1",   "released 1",  "pressed " + std::to_string(engine::kKeyF1 + 2)};
    EXPECT_EQ(witness.events, expected);
    EXPECT_EQ(view->getTouchCount(), 0u);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->pumpEvents(view));
    director->getTouchDispatcher()->removeDelegate(&witness);
    director->getKeypadDispatcher()->removeDelegate(&witness);
}

TEST_F(SdlWindowTest, AResizedWindowKeepsTheDesignResolutionPolicy) {
    SDL_Window* sdl = nullptr;
    for (Uint32 id = 1; id < 64 && !sdl; ++id) sdl = SDL_GetWindowFromID(id);
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowSize(sdl, 300, 100);
    for (int i = 0; i < 100 && view->getFrameSize().width != 300.0f; ++i) pumpFor(std::chrono::milliseconds(20));
    ASSERT_EQ(view->getFrameSize(), engine::Size(300, 100));
    // Show-all on a wide frame: the height decides the scale; the design size stays.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1.0f);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(120, 100));
    EXPECT_EQ(view->getViewPortRect(), engine::Rect(90, 0, 120, 100));

    // The backend draws with the new mapping: the design area in the middle, borders around it.
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B(200, 0, 0, 255)));
    director->runWithScene(scene);
    software.configure(*view);
    engine::Image shown;
    frame(shown);
    ASSERT_EQ(shown.getWidth(), 300);
    EXPECT_EQ(shown.getPixel(89, 50), Color4B(20, 30, 40, 255));
    EXPECT_EQ(shown.getPixel(90, 50), Color4B(200, 0, 0, 255));
    EXPECT_EQ(shown.getPixel(209, 50), Color4B(200, 0, 0, 255));
    EXPECT_EQ(shown.getPixel(210, 50), Color4B(20, 30, 40, 255));
}

}  // namespace
