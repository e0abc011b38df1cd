#pragma once

#include <memory>
#include <string>

#include "engine/window/SdlRenderBackend.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class GLView;

// A desktop window standing in for the phone's screen: an SDL window with a renderer (the one SDL
// picks, which the SDL_RENDER_DRIVER environment variable can name, e.g. "software" on machines without
// a GPU; SDL's software renderer when nothing else can be made) and the backend that draws the draw
// list with it.
//
// Its events go to the view, as a phone's would: the left mouse button is touch 0 (pressed: begin,
// moved while pressed: move, released: end), keys are key presses (Escape is the phone's back key, the
// Menu key its menu key, other keys their engine code; repeats are dropped), a resize gives the view the
// new frame size, so the design-resolution policy is applied again, and the backend its new mapping.
class SdlWindow {
public:
    // Null, with a log line, when SDL has no display or cannot make the window.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SdlRenderBackend& getBackend() { return *backend_; }
    // The drawing surface's size in pixels.
    int getPixelWidth() const;
    int getPixelHeight() const;

    // Hands the events that have arrived to the view (null: they are dropped). False once the window
    // has been closed: the program should end.
    bool pumpEvents(GLView* view);
    // Shows what the backend drew this frame.
    void present();

private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer);
    void resized(GLView* view);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::unique_ptr<SdlRenderBackend> backend_;
    bool mouseDown_ = false;
};

}  // namespace engine
