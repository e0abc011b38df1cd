// Feeds arbitrary bytes to the scene-file reader: it must fail cleanly or yield a bounded tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/scene_reader/SceneNodeInfo.h"

namespace {
void quiet(void*, const char*) {}

int depthOf(const engine::SceneNodeInfo& node) {
    int deepest = 0;
    for (const engine::SceneNodeInfo& child : node.children) {
        const int d = depthOf(child) + 1;
        if (d > deepest) deepest = d;
    }
    return deepest;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    engine::SceneNodeInfo root;
    if (root.parse(reinterpret_cast<const char*>(data), size) && depthOf(root) > engine::SceneNodeInfo::kMaxDepth)
        abort();
    return 0;
}
