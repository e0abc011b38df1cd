#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/director/GLView.h"

namespace engine {

void SoftwareRenderer::configure(const GLView& view) {
    const Size& frame = view.getFrameSize();
    const Rect& port = view.getViewPortRect();
    configure(static_cast<int>(frame.width), static_cast<int>(frame.height), view.getScaleX(), view.getScaleY(),
              port.origin.x, port.origin.y);
}

void SoftwareRenderer::configure(int width, int height, float scaleX, float scaleY, float originX, float originY) {
    if (width != image_.getWidth() || height != image_.getHeight()) image_ = Image(width, height, clearColor_);
    drawingToPixel_ = AffineTransform::make(scaleX, 0.0f, 0.0f, -scaleY, originX,
                                            static_cast<float>(height) - originY);
}

void SoftwareRenderer::beginFrame() {
    image_.fill(clearColor_);
}

void SoftwareRenderer::endFrame() {
    ++framesDrawn_;
}

void SoftwareRenderer::drawSolidRect(const Size& size, const AffineTransform& nodeToWorld, const Color4B& color) {
    fillRect(nullptr, Rect(), size, nodeToWorld, color);
}

void SoftwareRenderer::drawTexturedRect(const PixelView& texture, const Rect& source, const Size& size,
                                        const AffineTransform& nodeToWorld, const Color4B& color) {
    if (!texture.rgba || texture.width <= 0 || texture.height <= 0) return;
    fillRect(&texture, source, size, nodeToWorld, color);
}

void SoftwareRenderer::blend(int x, int y, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a == 0) return;
    unsigned char* p = &image_.getData()[(static_cast<size_t>(y) * image_.getWidth() + x) * 4];
    if (a == 255) {
        p[0] = static_cast<unsigned char>(r);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(b);
        p[3] = 255;
        return;
    }
    // Source over, straight alpha, in units of 1/255 with rounding.
    unsigned da = p[3];
    unsigned keep = da * (255 - a);  // destination weight times 255
    unsigned outA255 = a * 255 + keep;  // out alpha times 255
    if (outA255 == 0) return;
    auto mix = [&](unsigned s, unsigned d) {
        return static_cast<unsigned char>((s * a * 255 + d * keep + outA255 / 2) / outA255);
    };
    p[0] = mix(r, p[0]);
    p[1] = mix(g, p[1]);
    p[2] = mix(b, p[2]);
    p[3] = static_cast<unsigned char>((outA255 + 127) / 255);
}

void SoftwareRenderer::fillRect(const PixelView* texture, const Rect& source, const Size& size,
                                const AffineTransform& nodeToWorld, const Color4B& color) {
    if (image_.getWidth() == 0 || image_.getHeight() == 0) return;
    if (!(size.width > 0.0f) || !(size.height > 0.0f) || color.a == 0) return;
    AffineTransform toPixel = nodeToWorld.then(drawingToPixel_);
    float det = toPixel.a * toPixel.d - toPixel.b * toPixel.c;
    if (det == 0.0f) return;
    AffineTransform toLocal = toPixel.inverted();

    Rect box = toPixel.apply(Rect(0, 0, size.width, size.height));
    int x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
    int y0 = std::max(0, static_cast<int>(std::floor(box.getMinY())));
    int x1 = std::min(image_.getWidth() - 1, static_cast<int>(std::ceil(box.getMaxX())));
    int y1 = std::min(image_.getHeight() - 1, static_cast<int>(std::ceil(box.getMaxY())));

    // The source rectangle clipped to the texture; its texel range is [sx0, sx1) x [sy0, sy1).
    int sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
    if (texture) {
        sx0 = std::max(0, static_cast<int>(std::floor(source.getMinX())));
        sy0 = std::max(0, static_cast<int>(std::floor(source.getMinY())));
        sx1 = std::min(texture->width, static_cast<int>(std::ceil(source.getMaxX())));
        sy1 = std::min(texture->height, static_cast<int>(std::ceil(source.getMaxY())));
        if (sx1 <= sx0 || sy1 <= sy0) return;
    }

    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            Vec2 local = toLocal.apply(Vec2(x + 0.5f, y + 0.5f));
            if (local.x < 0.0f || local.y < 0.0f || local.x >= size.width || local.y >= size.height) continue;
            unsigned r = color.r, g = color.g, b = color.b, a = color.a;
            if (texture) {
                // Local y runs up, texture rows run down.
                float u = source.origin.x + local.x / size.width * source.size.width;
                float v = source.origin.y + (1.0f - local.y / size.height) * source.size.height;
                int tx = std::min(std::max(static_cast<int>(std::floor(u)), sx0), sx1 - 1);
                int ty = std::min(std::max(static_cast<int>(std::floor(v)), sy0), sy1 - 1);
                // Texels are premultiplied; this blender works in straight alpha.
                const Color4B t = texture->texel(tx, ty);
                if (t.a == 0) continue;
                r = (t.r * 255u / t.a * r + 127) / 255;
                g = (t.g * 255u / t.a * g + 127) / 255;
                b = (t.b * 255u / t.a * b + 127) / 255;
                a = (t.a * a + 127) / 255;
            }
            blend(x, y, r, g, b, a);
        }
    }
}

}  // namespace engine
