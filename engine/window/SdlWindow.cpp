/*
 * Opens a window with its renderer and backend, and turns SDL events into calls on a GLView.
 * pumpEvents first matches text input to the view's state, then empties the event queue, passing
 * on left-button drags as a single touch, typed text and keys; it returns false once closing is
 * asked for. A size change goes through resized, which updates the view and then the backend.
 * present shows what the backend has drawn.
 */
#include "engine/window/SdlWindow.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/director/GLView.h"
#include "engine/input/KeyCode.h"

namespace engine {

namespace {

// The engine's code for a key; 0 for keys it has none for.
int engineKeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return kKeyBack;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return kKeyMenu;
        case SDLK_BACKSPACE:
            return kKeyBackspace;
        case SDLK_TAB:
            return kKeyTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return kKeyEnter;
        case SDLK_DELETE:
            return kKeyDelete;
        case SDLK_LEFT:
            return kKeyLeft;
        case SDLK_RIGHT:
            return kKeyRight;
        case SDLK_UP:
            return kKeyUp;
        case SDLK_DOWN:
            return kKeyDown;
        case SDLK_HOME:
            return kKeyHome;
        case SDLK_END:
            return kKeyEnd;
        case SDLK_PAGEUP:
            return kKeyPageUp;
        case SDLK_PAGEDOWN:
            return kKeyPageDown;
        default:
            break;
    }
    // Relies on both sets of function keys being consecutive: F5 is four past F1 in each.
    if (key >= SDLK_F1 && key <= SDLK_F12) return kKeyF1 + (key - SDLK_F1);
    // Printable keys: SDL's codes are their characters, letters in lower case.
    if (key >= 32 && key < 127) return static_cast<int>(key);
    return 0;
}

}  // namespace

// Sets up video, window and renderer in that order. Each failure undoes the steps before it and
// returns null, so the caller has nothing to clean up.
std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("SdlWindow: no video: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log("SdlWindow: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        // Balances the successful init above; SDL counts the users of each subsystem.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        log("SdlWindow: no renderer (%s); trying SDL's software renderer", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        log("SdlWindow: no renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_RendererInfo info;
    // Used for the log line alone, so a failure here does not stop the window from opening.
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        log("SdlWindow: %dx%d window on %s, renderer %s", width, height, SDL_GetCurrentVideoDriver(), info.name);
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
}

// Takes over both handles, which the destructor frees; the backend borrows the renderer.
SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), renderer_(renderer), backend_(new SdlRenderBackend(renderer)) {}

SdlWindow::~SdlWindow() {
    backend_.reset();  // its textures go before their renderer
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL lets it release everything it set up (its session-bus link among them).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int SdlWindow::getPixelWidth() const {
    int width = 0, height = 0;
    // The size stays 0 if SDL cannot tell it.
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return width;
}

int SdlWindow::getPixelHeight() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return height;
}

void SdlWindow::resized(GLView* view) {
    if (!view) return;
    // The view needs its new size first, because the backend derives its mapping from the view.
    view->setFrameSize(static_cast<float>(getPixelWidth()), static_cast<float>(getPixelHeight()));
    backend_->configure(*view);
}

bool SdlWindow::pumpEvents(GLView* view) {
    // Window points to drawing-surface pixels (they differ on high-density screens).
    int pointsWide = 1, pointsHigh = 1;
    SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
    // A window 800 points wide with 1600 pixels gives 2, so a click at 100 lands on pixel 200. A
    // zero size falls back to 1 instead of dividing by it.
    const float toPixelsX = pointsWide > 0 ? float(getPixelWidth()) / float(pointsWide) : 1.0f;
    const float toPixelsY = pointsHigh > 0 ? float(getPixelHeight()) / float(pointsHigh) : 1.0f;
    // The mouse acts as one finger, so begin, move and end share this id.
    const int touchId[1] = {0};

    // Text input runs while a delegate is attached to the input method (on a phone the keyboard shows).
    const bool wantText = view && view->isIMEAttached();
    // Switches only on a difference, so SDL is not started or stopped again on every call.
    if (wantText != bool(SDL_IsTextInputActive())) {
        if (wantText)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                // The loop goes on, so events queued behind the request are still handled before
                // the caller hears of it.
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized(view);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                const bool motion = event.type == SDL_MOUSEMOTION;
                // Motion counts only while the left button is down, as a finger sends no moves
                // before it touches; other buttons are ignored.
                if (motion ? !mouseDown_ : event.button.button != SDL_BUTTON_LEFT) break;
                const float x[1] = {float(motion ? event.motion.x : event.button.x) * toPixelsX};
                const float y[1] = {float(motion ? event.motion.y : event.button.y) * toPixelsY};
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    mouseDown_ = true;
                    if (view) view->handleTouchesBegin(1, touchId, x, y);
                } else if (event.type == SDL_MOUSEBUTTONUP) {
                    // Cleared even without a view, so later motion is not taken for a drag.
                    mouseDown_ = false;
                    if (view) view->handleTouchesEnd(1, touchId, x, y);
                } else if (view) {
                    view->handleTouchesMove(1, touchId, x, y);
                }
                break;
            }
            case SDL_TEXTINPUT:
                if (view) view->handleInsertText(event.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Backspace deletes while text is typed, held down it repeats.
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE && view &&
                    view->isIMEAttached()) {
                    view->handleDeleteBackward();
                }
                // Comes after the deletion, so a held backspace keeps deleting while handleKey
                // hears of one press and one release.
                if (event.key.repeat) break;
                const int code = engineKeyCode(event.key.keysym.sym);
                // Keys without an engine code are dropped here.
                if (code != 0 && view) view->handleKey(code, event.type == SDL_KEYDOWN);
                break;
            }
            default:
                break;
        }
    }
    return open;
}

void SdlWindow::present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace engine
