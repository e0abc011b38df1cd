/*
 * Turns a draw list into SDL renderer calls. The constructor probes once for custom blend modes,
 * and customBlend_ then decides how texels are uploaded, vertex colours scaled and blends chosen,
 * so these three have to change together. render takes each command in order: it gets the texture
 * from uploadFor, maps the vertices with the mapping given to configure, sets the blend, and draws
 * quads accepted by asUprightRect as rectangles and the rest as batched triangles. uploads_ keeps
 * the SDL copies between frames, until textureDestroyed or the destructor drops them.
 */
#include "engine/window/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/GLView.h"
#include "engine/render/DrawList.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

SDL_BlendFactor sdlFactor(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::Zero:
            return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One:
            return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcAlpha:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcColor:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    }
    return SDL_BLENDFACTOR_ONE;
}

SDL_BlendMode composed(const BlendFunc& blend) {
    // Source alpha weighted by itself would be squared: 0.5 drawn on a clear target would leave
    // 0.25 instead of 0.5. The alpha channel therefore takes One where the colours take SrcAlpha.
    const SDL_BlendFactor alphaSource = blend.src == BlendFactor::SrcAlpha ? SDL_BLENDFACTOR_ONE : sdlFactor(blend.src);
    return SDL_ComposeCustomBlendMode(sdlFactor(blend.src), sdlFactor(blend.dst), SDL_BLENDOPERATION_ADD, alphaSource,
                                      sdlFactor(blend.dst), SDL_BLENDOPERATION_ADD);
}

// SDL's own modes, for renderers that compose none; `exact` is false where the picture will differ.
SDL_BlendMode builtIn(const BlendFunc& blend, bool& exact) {
    exact = true;
    // Both kinds can share BLEND because uploadFor divides the alpha out of the texels when custom
    // modes are missing.
    if (blend == kBlendPremultiplied || blend == kBlendStraight) return SDL_BLENDMODE_BLEND;
    if (blend == kBlendAdditive) return SDL_BLENDMODE_ADD;
    // Both pairs come to source times destination: 0.5 over 0.4 gives 0.2 either way.
    if (blend == BlendFunc{BlendFactor::DstColor, BlendFactor::Zero} ||
        blend == BlendFunc{BlendFactor::Zero, BlendFactor::SrcColor}) {
        return SDL_BLENDMODE_MOD;
    }
    exact = false;
    return SDL_BLENDMODE_BLEND;
}

// Tries a composed mode on a one-texel texture and on the draw state, since textured and
// untextured commands set their blend through different SDL calls. Both must accept it.
bool canCompose(SDL_Renderer* renderer) {
    SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!probe) return false;
    const bool textures = SDL_SetTextureBlendMode(probe, composed(kBlendPremultiplied)) == 0;
    SDL_DestroyTexture(probe);
    const bool shapes = SDL_SetRenderDrawBlendMode(renderer, composed(kBlendPremultiplied)) == 0;
    // Puts the draw state back to a plain mode, so the probe's mode does not linger.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return textures && shapes;
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : renderer_(renderer) {
    // A null renderer is not probed; render and readPixels return early for it.
    customBlend_ = renderer_ && canCompose(renderer_);
}

SdlRenderBackend::~SdlRenderBackend() {
    for (auto& entry : uploads_) {
        // Textures may outlive the backend, so they must forget it here or they would later notify
        // a dead object. The stored pointers are still valid, as textureDestroyed erases an entry
        // when its texture goes.
        entry.second.texture->removeObserver(this);
        SDL_DestroyTexture(entry.second.sdl);
    }
}

void SdlRenderBackend::configure(const GLView& view) {
    configure(ViewMapping::of(view));
}

void SdlRenderBackend::textureDestroyed(const Texture2D* texture) {
    auto found = uploads_.find(texture->getName());
    if (found == uploads_.end()) return;
    SDL_DestroyTexture(found->second.sdl);
    uploads_.erase(found);
}

// Returns the SDL copy of a texture, making it on first use. Null means it cannot be drawn now;
// nothing is stored in that case, so the next command that uses the texture tries again.
SDL_Texture* SdlRenderBackend::uploadFor(const Texture2D* texture) {
    auto found = uploads_.find(texture->getName());
    if (found != uploads_.end()) return found->second.sdl;
    const PixelView view = texture->getPixels();
    if (!view.rgba || view.width <= 0 || view.height <= 0) return nullptr;  // no texels yet: drawn later
    // RGBA bytes, premultiplied as the texture keeps them, or straight for SDL's own blend modes.
    std::vector<unsigned char> rgba(static_cast<size_t>(view.width) * view.height * 4);
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            const Color4B t = view.texel(x, y);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * view.width + x) * 4];
            p[3] = t.a;
            const unsigned char channels[3] = {t.r, t.g, t.b};
            for (int c = 0; c < 3; ++c) {
                unsigned value = channels[c];
                // Undoes the premultiplication with rounding: 64 at alpha 128 gives (64 * 255 +
                // 64) / 128 = 128. Zero alpha is handled apart to avoid dividing by zero, and the
                // cap holds channels larger than their alpha within a byte.
                if (!customBlend_) value = t.a == 0 ? 0 : std::min(255u, (value * 255u + t.a / 2u) / t.a);
                p[c] = static_cast<unsigned char>(value);
            }
        }
    }
    SDL_Texture* sdl =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, view.width, view.height);
    if (!sdl || SDL_UpdateTexture(sdl, nullptr, rgba.data(), view.width * 4) != 0) {
        log("SdlRenderBackend: cannot upload texture %u (%dx%d): %s", texture->getName(), view.width, view.height,
            SDL_GetError());
        if (sdl) SDL_DestroyTexture(sdl);
        return nullptr;
    }
    // Observing does not change the texture; the list hands textures out read-only.
    Texture2D* observed = const_cast<Texture2D*>(texture);
    // Observing goes together with the map entry: the notice is what removes the raw pointer
    // before it dangles.
    observed->addObserver(this);
    uploads_[texture->getName()] = Upload{observed, sdl};
    return sdl;
}

void SdlRenderBackend::render(const DrawList& list) {
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(renderer_);

    const std::vector<Vertex>& vertices = list.getVertices();
    const std::vector<unsigned short>& indices = list.getIndices();
    std::vector<SDL_Vertex> corners;
    std::vector<int> batch;
    for (const DrawCommand& command : list.getCommands()) {
        SDL_Texture* texture = nullptr;
        if (command.texture) {
            texture = uploadFor(command.texture);
            // Skipped, because a null texture further down means an untextured shape and would
            // draw a solid block.
            if (!texture) continue;
        }
        // The premultiplied blend adds the source colour without weighting it by alpha, so a
        // straight vertex colour must be scaled first, or fading shapes would stay too bright. Red
        // 200 at alpha 128 becomes (200 * 128 + 127) / 255 = 100.
        const bool premultiplyColour = customBlend_ && command.blend == kBlendPremultiplied;
        // Holds this command's vertices alone, so the command's indices count from its firstVertex
        // and not from the start of the list.
        corners.resize(command.vertexCount);
        for (size_t i = 0; i < command.vertexCount; ++i) {
            const Vertex& vertex = vertices[command.firstVertex + i];
            const Vec2 pixel = mapping_.drawingToPixel.apply(vertex.position);
            SDL_Vertex& out = corners[i];
            out.position = SDL_FPoint{pixel.x, pixel.y};
            Color4B c = vertex.color;
            if (premultiplyColour) {
                c.r = static_cast<unsigned char>((c.r * c.a + 127) / 255);
                c.g = static_cast<unsigned char>((c.g * c.a + 127) / 255);
                c.b = static_cast<unsigned char>((c.b * c.a + 127) / 255);
            }
            out.color = SDL_Color{c.r, c.g, c.b, c.a};
            out.tex_coord = SDL_FPoint{vertex.u, vertex.v};
        }

        bool exact = true;
        // With custom modes `exact` stays true, so the notice below concerns the built-in modes
        // only.
        const SDL_BlendMode mode = customBlend_ ? composed(command.blend) : builtIn(command.blend, exact);
        if (!exact && !loggedApproximation_) {
            log("SdlRenderBackend: this renderer has no custom blend modes; some blends are approximated");
            loggedApproximation_ = true;
        }
        if (texture) {
            SDL_SetTextureBlendMode(texture, mode);
            SDL_SetTextureScaleMode(texture,
                                    command.sampling == Sampling::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        // Draws the triangles gathered so far and empties the batch. The vector is reused, so the
        // flush after the loop also leaves it empty for the next command.
        auto flush = [&] {
            if (batch.empty()) return;
            SDL_RenderGeometry(renderer_, texture, corners.data(), static_cast<int>(corners.size()), batch.data(),
                               static_cast<int>(batch.size()));
            batch.clear();
        };
        const unsigned short* index = indices.data() + command.firstIndex;
        // Steps by whole triangles; one or two indices left over at the end are not drawn.
        for (size_t i = 0; i + 2 < command.indexCount; i += 3) {
            // Two triangles a-b-c, a-c-d (as quads are given) that make an upright rectangle go as one
            // rectangle copy or fill, which SDL draws exactly texel for pixel.
            if (i + 5 < command.indexCount && index[i + 3] == index[i] && index[i + 4] == index[i + 2]) {
                // For indices 0 1 2 0 2 3 the second triangle repeats 0 and 2, so its last index,
                // 3, is the fourth corner.
                const SDL_Vertex* quad[4] = {&corners[index[i]], &corners[index[i + 1]], &corners[index[i + 2]],
                                             &corners[index[i + 5]]};
                UprightRect rect;
                if (asUprightRect(quad, texture, rect)) {
                    // Earlier triangles must reach SDL before the rectangle, or the overlap order
                    // within the command would change.
                    flush();
                    drawUprightRect(texture, rect);
                    // Together with the loop's own step this passes all six indices of the quad.
                    i += 3;
                    continue;
                }
            }
            for (size_t k = 0; k < 3; ++k) batch.push_back(index[i + k]);
        }
        flush();
    }
}

// Draws with the blend and scale modes render has already set for the command; only the colour is
// set here.
void SdlRenderBackend::drawUprightRect(SDL_Texture* texture, const UprightRect& rect) {
    const SDL_Color& c = rect.color;
    if (!texture) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &rect.target);
        return;
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // The angle is zero: this call is used for its flip argument, which the plain copy lacks.
    SDL_RenderCopyExF(renderer_, texture, &rect.source, &rect.target, 0.0, nullptr, rect.flip);
    // Returns the texture to neutral, so one quad's tint does not stay on the shared upload.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

// Decides whether four corners, in order around the quad, can go as one rectangle, and fills `out`
// for it. Positions are compared exactly, so a slightly turned quad is refused. A refusal is
// harmless, as the caller falls back to triangles, but `out` may be partly written by then and
// counts only when true is returned.
bool SdlRenderBackend::asUprightRect(const SDL_Vertex* const quad[4], SDL_Texture* texture, UprightRect& out) const {
    const SDL_Vertex& a = *quad[0];
    const SDL_Vertex& b = *quad[1];
    const SDL_Vertex& c = *quad[2];
    const SDL_Vertex& d = *quad[3];
    for (int i = 1; i < 4; ++i) {
        // A rectangle copy or fill takes a single colour, so a gradient across the corners has to
        // go as triangles.
        const SDL_Color& k = quad[i]->color;
        if (k.r != a.color.r || k.g != a.color.g || k.b != a.color.b || k.a != a.color.a) return false;
    }
    // Sides alternately horizontal and vertical, with the texture upright on them: u changes along x
    // only, v along y only.
    const bool widthFirst = a.position.y == b.position.y && b.position.x == c.position.x &&
                            c.position.y == d.position.y && d.position.x == a.position.x;
    // The same rectangle walked the other way: (0,0) (10,0) (10,5) (0,5) is width first, (0,0)
    // (0,5) (10,5) (10,0) is height first.
    const bool heightFirst = a.position.x == b.position.x && b.position.y == c.position.y &&
                             c.position.x == d.position.x && d.position.y == a.position.y;
    if (widthFirst) {
        if (a.tex_coord.y != b.tex_coord.y || b.tex_coord.x != c.tex_coord.x || c.tex_coord.y != d.tex_coord.y ||
            d.tex_coord.x != a.tex_coord.x) {
            return false;
        }
    } else if (heightFirst) {
        if (a.tex_coord.x != b.tex_coord.x || b.tex_coord.y != c.tex_coord.y || c.tex_coord.x != d.tex_coord.x ||
            d.tex_coord.y != a.tex_coord.y) {
            return false;
        }
    } else {
        return false;
    }
    // a and c are opposite corners.
    const bool aLeft = a.position.x < c.position.x, aTop = a.position.y < c.position.y;
    // The quad may start at any corner, so the left top is put together from whichever of a and c
    // is smaller on each axis.
    const SDL_FPoint leftTop{aLeft ? a.position.x : c.position.x, aTop ? a.position.y : c.position.y};
    out.target =
        SDL_FRect{leftTop.x, leftTop.y, std::fabs(c.position.x - a.position.x), std::fabs(c.position.y - a.position.y)};
    out.color = a.color;
    out.flip = SDL_FLIP_NONE;
    // A plain fill needs no source, which is left unset here.
    if (!texture) return true;
    int width = 0, height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    // Texture coordinates are sorted by where they land on the target, so a mirrored picture shows
    // as left greater than right.
    const float uLeft = aLeft ? a.tex_coord.x : c.tex_coord.x, uRight = aLeft ? c.tex_coord.x : a.tex_coord.x;
    const float vTop = aTop ? a.tex_coord.y : c.tex_coord.y, vBottom = aTop ? c.tex_coord.y : a.tex_coord.y;
    // Only whole texels can be copied.
    const float x0 = std::min(uLeft, uRight) * width, x1 = std::max(uLeft, uRight) * width;
    const float y0 = std::min(vTop, vBottom) * height, y1 = std::max(vTop, vBottom) * height;
    const float edges[4] = {x0, x1, y0, y1};
    for (float edge : edges) {
        // On a texture 64 wide, u = 0.25 gives 16 and passes, while 0.26 gives 16.64 and is
        // refused. The tolerance absorbs float rounding in the product.
        if (std::fabs(edge - std::nearbyint(edge)) > 1e-3f) return false;
    }
    out.source = SDL_Rect{static_cast<int>(std::nearbyint(x0)), static_cast<int>(std::nearbyint(y0)),
                          static_cast<int>(std::nearbyint(x1 - x0)), static_cast<int>(std::nearbyint(y1 - y0))};
    // A stretched single point or line of the texture has no whole texel to copy, so it goes as
    // triangles.
    if (out.source.w <= 0 || out.source.h <= 0) return false;
    // The source rectangle has lost its direction, so the flip carries it: u from 0.5 to 0.25 on
    // 64 texels copies 16 to 32, mirrored.
    out.flip = static_cast<SDL_RendererFlip>((uLeft > uRight ? SDL_FLIP_HORIZONTAL : 0) |
                                             (vTop > vBottom ? SDL_FLIP_VERTICAL : 0));
    return true;
}

// Reads into a local image and moves it out at the end, so `out` keeps its old content on failure.
bool SdlRenderBackend::readPixels(Image& out) const {
    int width = 0, height = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        return false;
    }
    Image image(width, height);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.getData().data(), width * 4) != 0) {
        log("SdlRenderBackend: cannot read the frame back: %s", SDL_GetError());
        return false;
    }
    // A window's pixels are opaque whatever alpha its format keeps.
    for (size_t i = 3; i < image.getData().size(); i += 4) image.getData()[i] = 255;
    out = std::move(image);
    return true;
}

}  // namespace engine
