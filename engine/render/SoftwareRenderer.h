#pragma once

#include "engine/base/Geometry.h"
#include "engine/image/Image.h"
#include "engine/nodes/DrawContext.h"

namespace engine {

class GLView;

// Draws what the director's walk of a scene asks for into an RGBA image the size of the view's frame:
// solid and textured rectangles under any affine transform, in the order drawn (so z order is the
// walk's), each blended source-over onto the picture. A pixel is covered when its centre lies inside
// the transformed rectangle (left and bottom edges in, right and top out); a textured pixel takes the
// nearest texel. Colours multiply texels channel by channel; alpha is the opacity.
//
// Drawing space maps to pixels as the view maps it: pixel x = viewPort.x + x * scaleX, pixel y (from
// the top) = frameHeight - (viewPort.y + y * scaleY).
class SoftwareRenderer : public DrawContext {
public:
    SoftwareRenderer() = default;

    // Takes the frame size, scales and view port of `view` (call again when they change).
    void configure(const GLView& view);
    // The same, given directly.
    void configure(int width, int height, float scaleX, float scaleY, float originX, float originY);
    void setClearColor(const Color4B& color) { clearColor_ = color; }

    void beginFrame() override;
    void endFrame() override;
    void drawSolidRect(const Size& size, const AffineTransform& nodeToWorld, const Color4B& color) override;
    void drawTexturedRect(const PixelView& texture, const Rect& source, const Size& size,
                          const AffineTransform& nodeToWorld, const Color4B& color) override;

    const Image& getImage() const { return image_; }
    unsigned int getFramesDrawn() const { return framesDrawn_; }

private:
    void fillRect(const PixelView* texture, const Rect& source, const Size& size, const AffineTransform& nodeToWorld,
                  const Color4B& color);
    void blend(int x, int y, unsigned r, unsigned g, unsigned b, unsigned a);

    Image image_;
    AffineTransform drawingToPixel_;
    Color4B clearColor_{0, 0, 0, 255};
    unsigned int framesDrawn_ = 0;
};

}  // namespace engine
