#pragma once

#include <SDL_rect.h>
#include <SDL_render.h>

#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/image/Image.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/ViewMapping.h"
#include "engine/textures/TextureObserver.h"

namespace engine {

class GLView;
class Texture2D;

// Draws each frame's draw list with an SDL renderer, after clearing to the clear colour (presenting is
// the window's): the triangles of a command with SDL_RenderGeometry, except that a quad making an
// upright rectangle in one colour, whose texture is upright on it in whole texels, is copied
// (SDL_RenderCopyEx) or filled as a rectangle, which SDL draws texel for pixel (its software renderer
// maps texels between their centres its own way in triangles). Each engine texture is uploaded once, on
// the first frame that draws it, and kept under its name until the texture is destroyed (it tells its
// observers) or the backend goes.
//
// Renderers that compose custom blend modes get the texels premultiplied, as the engine keeps them, and
// each BlendFunc as it stands (a SrcAlpha source factor weighs the colour channels only, as in the
// software backend). SDL's software renderer composes none: there the texels are uploaded with
// straight alpha and the blends map to SDL's own (premultiplied and straight over to BLEND, additive to
// ADD, destination-colour multiplies to MOD, anything else to BLEND, logged once).
class SdlRenderBackend : public RenderBackend, public TextureObserver {
public:
    explicit SdlRenderBackend(SDL_Renderer* renderer);  // not owned; must outlive the backend
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void configure(const GLView& view);
    void configure(const ViewMapping& mapping) { mapping_ = mapping; }
    // Straight alpha.
    void setClearColor(const Color4B& color) { clearColor_ = color; }

    void render(const DrawList& list) override;
    void textureDestroyed(const Texture2D* texture) override;

    // The pixels drawn so far this frame (before presenting), straight alpha; false when SDL cannot
    // read them.
    bool readPixels(Image& out) const;
    bool composesBlendModes() const { return customBlend_; }
    size_t getUploadCount() const { return uploads_.size(); }

private:
    struct UprightRect {
        SDL_FRect target;
        SDL_Rect source;
        SDL_RendererFlip flip;
        SDL_Color color;
    };
    bool asUprightRect(const SDL_Vertex* const quad[4], SDL_Texture* texture, UprightRect& out) const;
    void drawUprightRect(SDL_Texture* texture, const UprightRect& rect);

    struct Upload {
        Texture2D* texture = nullptr;  // observed, not retained
        SDL_Texture* sdl = nullptr;
    };
    SDL_Texture* uploadFor(const Texture2D* texture);

    SDL_Renderer* renderer_;
    bool customBlend_ = false;
    bool loggedApproximation_ = false;
    ViewMapping mapping_;
    Color4B clearColor_{0, 0, 0, 255};
    std::unordered_map<unsigned int, Upload> uploads_;  // by texture name
};

}  // namespace engine
