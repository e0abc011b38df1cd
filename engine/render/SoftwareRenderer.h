#pragma once

#include "engine/base/Geometry.h"
#include "engine/image/Image.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/ViewMapping.h"

namespace engine {

class GLView;

// The software backend: rasterises each frame's draw list into an RGBA picture the size of the view's
// frame, premultiplied while it draws (see SoftwareRasterizer for coverage, sampling and blending).
// Each frame starts from the clear colour and ends with the picture turned to straight alpha, as PNG
// files and people expect it (in place: the next frame starts from the clear colour anyway).
// Drawing space maps to pixels as the view maps it (ViewMapping).
class SoftwareRenderer : public RenderBackend {
public:
    SoftwareRenderer() = default;

    // Takes the frame size, scales and view port of `view` (call again when they change).
    void configure(const GLView& view);
    // The same, given directly.
    void configure(int width, int height, float scaleX, float scaleY, float originX, float originY);
    void configure(const ViewMapping& mapping);
    // Straight alpha.
    void setClearColor(const Color4B& color) { clearColor_ = color; }

    void render(const DrawList& list) override;

    // The last frame, straight alpha.
    const Image& getImage() const { return image_; }
    unsigned int getFramesDrawn() const { return framesDrawn_; }

private:
    Image image_;
    AffineTransform drawingToPixel_;
    Color4B clearColor_{0, 0, 0, 255};
    unsigned int framesDrawn_ = 0;
};

}  // namespace engine
