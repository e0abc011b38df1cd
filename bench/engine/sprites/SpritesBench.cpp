/*
 * Measures two sprite jobs, each beside a cheaper or plainer baseline. Loading a sheet is set
 * against parsing the same XML text alone, so the gap between them is the cost of building values
 * and cache frames. Recording a frame runs one shared routine twice, with the sprites under a
 * batch node and then under a plain node. Sheet text, textures and node trees are built before the
 * timed loops, and retained objects are released after them.
 */
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/nodes/Node.h"
#include "engine/plist/PlistReader.h"
#include "engine/render/DrawList.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

namespace {

// A format 2 sheet of n 16x16 frames on a 1024-pixel-wide texture, every third one rotated.
std::string bigSheet(int n) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (int i = 0; i < n; ++i) {
        // Cells fill rows of 64, since 64 x 16 is the texture's width of 1024: frame 70 is column
        // 6 of row 1, so x = 96 and y = 16.
        const int x = (i % 64) * 16, y = (i / 64) * 16;
        text += "<key>frame_" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                "," + std::to_string(y) +
                "},{16,16}}</string><key>offset</key><string>{0,0}</string>"
                "<key>rotated</key>" +
                (i % 3 == 0 ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>{16,16}</string></dict>";
    }
    return text + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
}

engine::Texture2D* sheetTexture(int frames) {
    // The height rounds up to whole rows of 64 frames: 64 frames need 16 pixels, 65 need (65 + 63)
    // / 64 = 2 rows, or 32.
    engine::Texture2D* texture = engine::Texture2D::createWithImage(
        engine::Image(1024, ((frames + 63) / 64) * 16, engine::Color4B(9, 9, 9, 255)));
    // The retain must come before the pool is cleared so that the texture outlives it. The caller
    // takes over this reference and has to release it.
    texture->retain();
    engine::AutoreleasePool::getCurrent().clear();
    return texture;
}

// Parsing a sheet and adding its frames to a fresh cache.
void BM_LoadSheet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = bigSheet(n);
    engine::Texture2D* texture = sheetTexture(n);
    for (auto _ : state) {
        engine::PlistValue sheet;
        std::string error;
        engine::PlistReader::parse(text.data(), text.size(), sheet, error);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture);
        // Dropping the cache makes the next pass add all n frames again instead of meeting names
        // it already holds.
        engine::SpriteFrameCache::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }
    state.SetItemsProcessed(state.iterations() * n);
    texture->release();
}
BENCHMARK(BM_LoadSheet)->Arg(64)->Arg(1024);

// The anchor: pugixml parsing the same text, and nothing else.
void BM_ParseSheetXmlOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = bigSheet(n);
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ParseSheetXmlOnly)->Arg(64)->Arg(1024);

// One frame's recording of n sprites, under a batch or under a plain node.
void recordFrame(benchmark::State& state, bool batched) {
    const int n = static_cast<int>(state.range(0));
    // 64 frames make a single row, which is why the rectangles below keep y at 0 and sprite 64
    // shares the rectangle of sprite 0.
    engine::Texture2D* texture = sheetTexture(64);
    engine::Node* parent = batched ? static_cast<engine::Node*>(engine::SpriteBatchNode::createWithTexture(texture, n))
                                   : engine::Node::create();
    parent->retain();
    for (int i = 0; i < n; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture, engine::Rect((i % 64) * 16.0f, 0, 16, 16));
        // A grid 40 wide with 24-pixel steps; the row uses integer division before the cast, so
        // sprite 85 sits at (120, 48).
        sprite->setPosition(static_cast<float>(i % 40) * 24, static_cast<float>(i / 40) * 24);
        sprite->setRotation(static_cast<float>(i % 7) * 10);
        parent->addChild(sprite);
    }
    engine::AutoreleasePool::getCurrent().clear();
    engine::DrawList list;
    for (auto _ : state) {
        list.beginFrame();
        parent->visit(&list, engine::AffineTransform::identity());
        list.endFrame();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Read once after the loop, so it describes the last recorded frame and lets the batched and
    // lone runs be compared by command count.
    state.counters["commands"] = static_cast<double>(list.getCommands().size());
    parent->release();
    texture->release();
}

void BM_BatchedSprites(benchmark::State& state) {
    recordFrame(state, true);
}
BENCHMARK(BM_BatchedSprites)->Arg(100)->Arg(2000);

// The anchor: the same sprites each drawing their own quad.
void BM_LoneSprites(benchmark::State& state) {
    recordFrame(state, false);
}
BENCHMARK(BM_LoneSprites)->Arg(100)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
