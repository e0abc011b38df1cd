#pragma once

namespace engine {

class DrawList;

// Turns a frame's draw list into pixels somewhere: the software rasteriser into an image, the window
// backend onto the screen. The draw list calls render() at the end of each frame it recorded.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void render(const DrawList& list) = 0;
};

}  // namespace engine
