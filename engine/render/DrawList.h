#pragma once

#include <cstddef>
#include <vector>

#include "engine/nodes/DrawContext.h"

namespace engine {

class RenderBackend;

// One run of triangles that share a texture, a blend and a sampling. Its indices (three a triangle)
// count from the command's first vertex.
struct DrawCommand {
    const Texture2D* texture = nullptr;
    BlendFunc blend = kBlendPremultiplied;
    Sampling sampling = Sampling::Linear;
    size_t firstVertex = 0;
    size_t vertexCount = 0;
    size_t firstIndex = 0;
    size_t indexCount = 0;
};

// The frame's drawing, recorded in the order the scene walk asks for it (painter's order, so z order is
// the walk's). Vertices are taken to drawing space (design units, y up) when they are recorded, so a
// backend only maps drawing space to its pixels. Consecutive calls with the same texture, blend and
// sampling join one command. The list is cleared when a frame begins and handed to the backend when it
// ends; it stays readable until the next frame begins. Texture pointers are the nodes': they are only
// valid while the scene that drew them holds them, which is the whole of endFrame().
class DrawList : public DrawContext {
public:
    // Where each finished frame goes (not owned; null: the list is only recorded).
    void setBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* getBackend() const { return backend_; }

    void beginFrame() override;
    void endFrame() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                       const unsigned short* indices, size_t indexCount, const AffineTransform& nodeToWorld,
                       const BlendFunc& blend, Sampling sampling) override;

    void clear();
    const std::vector<DrawCommand>& getCommands() const { return commands_; }
    const std::vector<Vertex>& getVertices() const { return vertices_; }
    const std::vector<unsigned short>& getIndices() const { return indices_; }
    size_t getTriangleCount() const { return indices_.size() / 3; }

private:
    DrawCommand& commandFor(const Texture2D* texture, const BlendFunc& blend, Sampling sampling, size_t vertexCount);

    RenderBackend* backend_ = nullptr;
    std::vector<DrawCommand> commands_;
    std::vector<Vertex> vertices_;
    std::vector<unsigned short> indices_;
};

}  // namespace engine
