/*
 * Checks how DrawList turns draw calls into vertices, indices and commands for a backend. Vertices
 * are transformed as they are recorded, and consecutive calls with the same texture, blend and
 * sampling share one command as long as 16-bit indices can reach its vertices. Input that cannot
 * be drawn must leave no trace. A frame runs from beginFrame, which empties the list, to endFrame,
 * which hands it to the backend set before; the getters are read in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/textures/Texture2D.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using engine::Vertex;

// Remembers what each frame it was given held.
struct RecordingBackend : engine::RenderBackend {
    // One entry for each endFrame that reached this backend, in order, so both the number of
    // frames and their contents can be compared at once.
    std::vector<size_t> triangles;
    void render(const engine::DrawList& list) override { triangles.push_back(list.getTriangleCount()); }
};

// A right triangle with legs of 10 and a different colour and texture coordinate at each corner,
// so a swapped or altered vertex shows up.
const Vertex kTriangle[3] = {{Vec2(0, 0), Color4B(255, 0, 0, 255), 0, 1},
                             {Vec2(10, 0), Color4B(0, 255, 0, 255), 1, 1},
                             {Vec2(0, 10), Color4B(0, 0, 255, 255), 0, 0}};
const unsigned short kOne[3] = {0, 1, 2};

class DrawListTest : public ::testing::Test {
protected:
    // Clears the current pool after each test, so objects created in one test do not pile up into
    // the next. It runs before the fixture's members are destroyed, so the list still exists at
    // this point.
    void TearDown() override { engine::AutoreleasePool::getCurrent().clear(); }
    engine::Texture2D* texture(int side) {
        return engine::Texture2D::createWithImage(engine::Image(side, side, Color4B(1, 2, 3, 255)));
    }
    engine::DrawList list;
};

TEST_F(DrawListTest, RecordsInDrawingSpaceAndJoinsRunsOfTheSameState) {
    engine::Texture2D* a = texture(2);
    engine::Texture2D* b = texture(3);
    // Scales by 2 and then moves by (100, 50): corner (10, 0) becomes (120, 50) and (0, 10)
    // becomes (100, 70).
    const engine::AffineTransform moved = engine::AffineTransform::make(2, 0, 0, 2, 100, 50);
    list.beginFrame();
    list.drawTriangles(a, kTriangle, 3, kOne, 3, moved, engine::kBlendPremultiplied, engine::Sampling::Linear);
    list.drawTriangles(a, kTriangle, 3, kOne, 3, engine::AffineTransform::identity(), engine::kBlendPremultiplied,
                       engine::Sampling::Linear);
    list.drawTriangles(b, kTriangle, 3, kOne, 3, moved, engine::kBlendPremultiplied, engine::Sampling::Linear);
    list.drawTriangles(b, kTriangle, 3, kOne, 3, moved, engine::kBlendAdditive, engine::Sampling::Linear);
    list.drawTriangles(b, kTriangle, 3, kOne, 3, moved, engine::kBlendAdditive, engine::Sampling::Nearest);
    list.drawSolidRect(engine::Size(4, 2), moved, Color4B(9, 9, 9, 99));

    const std::vector<engine::DrawCommand>& commands = list.getCommands();
    // Six calls give five commands: the first two differ only in their transform, which is already
    // applied to the vertices and so does not split a run. Each later call changes the texture,
    // the blend or the sampling.
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].texture, a);
    EXPECT_EQ(commands[0].vertexCount, 6u);
    EXPECT_EQ(commands[0].indexCount, 6u);
    EXPECT_EQ(commands[1].texture, b);
    EXPECT_EQ(commands[2].blend, engine::kBlendAdditive);
    EXPECT_EQ(commands[3].sampling, engine::Sampling::Nearest);
    EXPECT_EQ(commands[4].texture, nullptr);
    EXPECT_EQ(commands[4].blend, engine::kBlendStraight);
    EXPECT_EQ(commands[4].indexCount, 6u);
    // Five single triangles plus two for the solid rectangle.
    EXPECT_EQ(list.getTriangleCount(), 7u);

    // Positions are in drawing space; colours and texture coordinates pass unchanged; the second run of
    // a joined command counts its indices from the command's first vertex.
    const std::vector<Vertex>& vertices = list.getVertices();
    EXPECT_EQ(vertices[1].position, Vec2(120, 50));
    EXPECT_EQ(vertices[2].position, Vec2(100, 70));
    EXPECT_EQ(vertices[4].position, Vec2(10, 0));
    EXPECT_EQ(vertices[4].color, Color4B(0, 255, 0, 255));
    EXPECT_EQ(vertices[4].u, 1.0f);
    const std::vector<unsigned short>& indices = list.getIndices();
    EXPECT_EQ(std::vector<unsigned short>(indices.begin(), indices.begin() + 6),
              (std::vector<unsigned short>{0, 1, 2, 3, 4, 5}));
    const engine::DrawCommand& rect = commands[4];
    // The far corner (4, 2) maps to (2*4 + 100, 2*2 + 50) = (108, 54). It is the fourth vertex of
    // the rectangle's own four, hence the offset from firstVertex.
    EXPECT_EQ(vertices[rect.firstVertex + 3].position, Vec2(108, 54));  // top-right of the 4x2 rect
    EXPECT_EQ(vertices[rect.firstVertex].color, Color4B(9, 9, 9, 99));
}

TEST_F(DrawListTest, DropsTrianglesThatNameMissingVertices) {
    // Read in threes: (0,1,2) is kept, (2,1,3) is dropped because only vertices 0 to 2 exist,
    // (0,2,1) is kept, and the final 2 makes no triangle.
    const unsigned short indices[] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2};  // the second names vertex 3; 2 left over
    list.drawTriangles(nullptr, kTriangle, 3, indices, 10, engine::AffineTransform::identity(), engine::kBlendStraight,
                       engine::Sampling::Nearest);
    EXPECT_EQ(list.getTriangleCount(), 2u);
    ASSERT_EQ(list.getCommands().size(), 1u);
    EXPECT_EQ(list.getCommands()[0].indexCount, 6u);
    // Nothing usable: nothing recorded, not even an empty command.
    list.drawTriangles(nullptr, kTriangle, 3, indices + 3, 3, engine::AffineTransform::identity(),
                       engine::kBlendAdditive, engine::Sampling::Nearest);
    list.drawTriangles(nullptr, nullptr, 3, kOne, 3, engine::AffineTransform::identity(), engine::kBlendAdditive,
                       engine::Sampling::Nearest);
    list.drawTriangles(nullptr, kTriangle, 3, nullptr, 3, engine::AffineTransform::identity(), engine::kBlendAdditive,
                       engine::Sampling::Nearest);
    list.drawTriangles(nullptr, kTriangle, 3, kOne, 2, engine::AffineTransform::identity(), engine::kBlendAdditive,
                       engine::Sampling::Nearest);
    // A rectangle of zero width has no area, so it is dropped like the unusable calls above.
    list.drawSolidRect(engine::Size(0, 5), engine::AffineTransform::identity(), Color4B(1, 1, 1, 1));
    EXPECT_EQ(list.getCommands().size(), 1u);
    // These are the three vertices of the first call, so the dropped calls left no orphans in the
    // vertex list either.
    EXPECT_EQ(list.getVertices().size(), 3u);
}

TEST_F(DrawListTest, AFrameStartsEmptyAndEndsAtTheBackend) {
    RecordingBackend backend;
    list.setBackend(&backend);
    for (int frame = 1; frame <= 3; ++frame) {
        list.beginFrame();
        // From the second pass on, this shows that the previous frame's triangles are gone.
        EXPECT_EQ(list.getTriangleCount(), 0u);
        for (int i = 0; i < frame; ++i) {
            list.drawTriangles(nullptr, kTriangle, 3, kOne, 3, engine::AffineTransform::identity(),
                               engine::kBlendStraight, engine::Sampling::Nearest);
        }
        list.endFrame();
    }
    // Frame n draws n triangles; without the reset in beginFrame the sums 1, 3, 6 would arrive
    // instead.
    EXPECT_EQ(backend.triangles, (std::vector<size_t>{1, 2, 3}));
    // A run too long for 16-bit indices goes on in a new command.
    list.beginFrame();
    // One run of 40000 vertices fits 16-bit indices, whose maximum is 65535. Joined to the first,
    // the second run's last index would be 40000 + 39999 = 79999, which does not.
    std::vector<Vertex> many(40000, kTriangle[0]);
    std::vector<unsigned short> indices = {0, 1, 39999};
    list.drawTriangles(nullptr, many.data(), many.size(), indices.data(), 3, engine::AffineTransform::identity(),
                       engine::kBlendStraight, engine::Sampling::Nearest);
    list.drawTriangles(nullptr, many.data(), many.size(), indices.data(), 3, engine::AffineTransform::identity(),
                       engine::kBlendStraight, engine::Sampling::Nearest);
    ASSERT_EQ(list.getCommands().size(), 2u);
    EXPECT_EQ(list.getCommands()[1].firstVertex, 40000u);
    // The sixth index is the last one of the second run. It stays 39999 because indices count from
    // their own command's first vertex.
    EXPECT_EQ(list.getIndices()[5], 39999);
}

}  // namespace
