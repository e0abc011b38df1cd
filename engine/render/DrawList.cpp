/*
 * Records triangles into shared vertex and index arrays, with commands marking the runs that can
 * be drawn together. Each draw call is validated first, then joins the last command or opens a new
 * one, and only then appends its data. The last command's vertices and indices therefore always
 * end where the arrays end, which is what lets it grow.
 */
#include "engine/render/DrawList.h"

#include <limits>

#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
// Indices are 16 bits, counted from a command's first vertex.
constexpr size_t kMaxCommandVertices = std::numeric_limits<unsigned short>::max() + size_t(1);
}  // namespace

void DrawList::clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

void DrawList::beginFrame() {
    clear();
}

void DrawList::endFrame() {
    if (backend_) backend_->render(*this);
}

// Only the last command is a candidate, since joining an earlier one would change the painting
// order. With 65534 vertices in it, 4 more would make 65538, above the limit of 65536, so a new
// command starts. The reference is valid until another command is added.
DrawCommand& DrawList::commandFor(const Texture2D* texture, const BlendFunc& blend, Sampling sampling,
                                  size_t vertexCount) {
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        if (last.texture == texture && last.blend == blend && last.sampling == sampling &&
            last.vertexCount + vertexCount <= kMaxCommandVertices) {
            return last;
        }
    }
    DrawCommand command;
    command.texture = texture;
    command.blend = blend;
    command.sampling = sampling;
    command.firstVertex = vertices_.size();
    command.firstIndex = indices_.size();
    commands_.push_back(command);
    return commands_.back();
}

void DrawList::drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                             const unsigned short* indices, size_t indexCount, const AffineTransform& nodeToWorld,
                             const BlendFunc& blend, Sampling sampling) {
    if (!vertices || !indices || vertexCount == 0 || vertexCount > kMaxCommandVertices) return;
    // Only whole triangles whose three indices name given vertices are kept.
    size_t kept = 0;
    // Writing i + 2 < indexCount avoids unsigned underflow for short lists and drops leftovers: 7
    // indices give two triangles.
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        if (indices[i] < vertexCount && indices[i + 1] < vertexCount && indices[i + 2] < vertexCount) ++kept;
    }
    if (kept == 0) return;

    // Must come before the appends, because a new command takes its start offsets from the current
    // array sizes.
    DrawCommand& command = commandFor(texture, blend, sampling, vertexCount);
    const size_t base = command.vertexCount;
    for (size_t i = 0; i < vertexCount; ++i) {
        Vertex vertex = vertices[i];
        vertex.position = nodeToWorld.apply(vertex.position);
        vertices_.push_back(vertex);
    }
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount) continue;
        // With 4 vertices already in the command, indices 0, 1, 2 become 4, 5, 6. The command's
        // vertex limit keeps the sum within 16 bits.
        for (size_t k = 0; k < 3; ++k) indices_.push_back(static_cast<unsigned short>(base + indices[i + k]));
    }
    command.vertexCount += vertexCount;
    command.indexCount += kept * 3;
}

}  // namespace engine
