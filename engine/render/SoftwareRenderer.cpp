/*
 * Draws a list of textured triangles into a picture in memory. Configuring fixes the picture's
 * size and the transform from drawing space to pixels, so it has to come before a frame is
 * rendered. A frame then fills the picture with the clear colour, passes each command's corners
 * through the transform to the rasteriser, and divides the alpha back out. The picture holds
 * premultiplied colour until that last step and straight colour after it.
 */
#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

// Only points at the texture's pixels, so they must stay in place while triangles are drawn from
// the result.
RasterTexels texelsOf(const Texture2D& texture) {
    const PixelView view = texture.getPixels();
    RasterTexels texels;
    texels.data = view.rgba;
    texels.width = view.width;
    texels.height = view.height;
    texels.stride = view.rowBytes();
    texels.rgba4444 = view.format == PixelFormat::RGBA4444;
    return texels;
}

// Adding half the alpha before dividing rounds to nearest: value 64 at alpha 128 gives (16320 +
// 64) / 128 = 128. Alpha 0 yields black instead of a division by zero, and a colour above its
// alpha is capped at 255.
void unpremultiplyPixels(unsigned char* pixels, size_t count) {
    for (size_t i = 0; i < count * 4; i += 4) {
        const unsigned alpha = pixels[i + 3];
        if (alpha == 255) continue;
        for (int c = 0; c < 3; ++c) {
            const unsigned value = pixels[i + c];
            pixels[i + c] =
                static_cast<unsigned char>(alpha == 0 ? 0 : std::min(255u, (value * 255 + alpha / 2) / alpha));
        }
    }
}

void unpremultiply(std::vector<unsigned char>& pixels) {
    size_t i = 0;
#if defined(__SSE2__)
    // Opaque pixels stay as they are: skip them four at a time.
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 16 <= pixels.size(); i += 16) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels.data() + i));
        // The mask 0x8888 picks the alpha byte of each of the four pixels. One pixel that isn't
        // opaque sends all four through the scalar code, which skips the opaque ones again.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(four, opaque), opaque)) & 0x8888) == 0x8888) continue;
        unpremultiplyPixels(pixels.data() + i, 4);
    }
#endif
    // The last one to three pixels, or the whole picture without SSE2.
    unpremultiplyPixels(pixels.data() + i, (pixels.size() - i) / 4);
}

}  // namespace

void SoftwareRenderer::configure(const GLView& view) {
    configure(ViewMapping::of(view));
}

void SoftwareRenderer::configure(int width, int height, float scaleX, float scaleY, float originX, float originY) {
    configure(ViewMapping::make(width, height, scaleX, scaleY, originX, originY));
}

void SoftwareRenderer::configure(const ViewMapping& mapping) {
    // A change of scale or origin alone keeps the picture and its last frame.
    if (mapping.width != image_.getWidth() || mapping.height != image_.getHeight()) {
        image_ = Image(mapping.width, mapping.height, clearColor_);
    }
    drawingToPixel_ = mapping.drawingToPixel;
}

void SoftwareRenderer::render(const DrawList& list) {
    // The target is premultiplied while drawing, so the straight clear colour is converted first:
    // 100 at alpha 128 becomes (12800 + 127) / 255 = 50.
    const unsigned a = clearColor_.a;
    const unsigned char clear[4] = {static_cast<unsigned char>((clearColor_.r * a + 127) / 255),
                                    static_cast<unsigned char>((clearColor_.g * a + 127) / 255),
                                    static_cast<unsigned char>((clearColor_.b * a + 127) / 255),
                                    static_cast<unsigned char>(a)};
    // The first row pixel by pixel, the others copies of it.
    std::vector<unsigned char>& pixels = image_.getData();
    const size_t row = static_cast<size_t>(image_.getWidth()) * 4;
    for (size_t i = 0; i < row && i < pixels.size(); i += 4) std::memcpy(&pixels[i], clear, 4);
    for (size_t at = row; at + row <= pixels.size(); at += row) std::memcpy(&pixels[at], pixels.data(), row);

    SoftwareRasterizer rasterizer(RasterTarget{pixels.data(), image_.getWidth(), image_.getHeight()});
    const std::vector<Vertex>& vertices = list.getVertices();
    const std::vector<unsigned short>& indices = list.getIndices();
    for (const DrawCommand& command : list.getCommands()) {
        RasterTexels texels;
        if (command.texture) texels = texelsOf(*command.texture);
        const RasterTexels* source = command.texture ? &texels : nullptr;
        const unsigned short* index = indices.data() + command.firstIndex;
        auto corner = [&](unsigned short i) {
            // Indices count from the command's first vertex, so 16 bits are enough even in a long
            // list: first vertex 70000 and index 3 read vertex 70003.
            const Vertex& vertex = vertices[command.firstVertex + i];
            const Vec2 pixel = drawingToPixel_.apply(vertex.position);
            RasterVertex r;
            r.x = pixel.x;
            r.y = pixel.y;
            r.color = vertex.color;
            r.u = vertex.u;
            r.v = vertex.v;
            return r;
        };
        // Leftover indices that don't make a whole triangle are ignored: a count of 8 draws two
        // triangles.
        for (size_t i = 0; i + 2 < command.indexCount; i += 3) {
            const RasterVertex a = corner(index[i]), b = corner(index[i + 1]), c = corner(index[i + 2]);
            // Two triangles a-b-c, a-c-d (as quads are given) may go in one pass.
            if (i + 5 < command.indexCount && index[i + 3] == index[i] && index[i + 4] == index[i + 2] &&
                rasterizer.fillQuad(a, b, c, corner(index[i + 5]), source, command.blend, command.sampling)) {
                // Together with the loop's own step this passes six indices, such as 0 1 2 0 2 3.
                // A refused quad has drawn nothing, so its first triangle is drawn below and its
                // second on the next turn.
                i += 3;
                continue;
            }
            rasterizer.fillTriangle(a, b, c, source, command.blend, command.sampling);
        }
    }
    unpremultiply(pixels);
    ++framesDrawn_;
}

}  // namespace engine
