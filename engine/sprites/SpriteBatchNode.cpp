/*
 * Draws a tree of sprites that share one texture in as few calls as the index range allows.
 * addChild admits direct children by type and texture, and visit goes straight to draw instead of
 * visiting them. draw has collect walk the tree and append each visible sprite's quad to
 * vertices_, in batch space, then submits the quads in runs. vertices_ is refilled at each draw,
 * while indices_ is kept and only grows.
 */
#include "engine/sprites/SpriteBatchNode.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Indices are 16-bit, so one call reaches 65536 vertices: 16384 quads.
constexpr size_t kQuadsPerCall = 65536 / 4;

}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, size_t capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("SpriteBatchNode: no picture from %s", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    SpriteBatchNode* batch = new SpriteBatchNode();
    if (!batch->initWithTexture(texture, capacity)) {
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

SpriteBatchNode::~SpriteBatchNode() {
    safeRelease(texture_);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, size_t capacity) {
    if (!texture || !Node::init()) return false;
    assignRetained(texture_, texture);
    // The capacity is just a reservation, capped at one call's worth; vertices_ grows past it when
    // more sprites are drawn.
    vertices_.reserve(std::min(capacity, kQuadsPerCall) * 4);
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    // draw casts direct children back to Sprite without a check and relies on this refusal.
    Sprite* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("SpriteBatchNode::addChild: only sprites can join a sprite batch");
        return;
    }
    if (sprite->getTexture() != texture_) {
        log("SpriteBatchNode::addChild: the sprite's texture is not the batch's");
        return;
    }
    Node::addChild(child, zOrder, tag);
}

void SpriteBatchNode::visit(DrawContext* context, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    if (context) ++context->drawnNodes;
    draw(context, toWorld);
}

// An invisible sprite hides its whole subtree, and a child that is not a sprite is skipped with
// everything below it. The context must not be null; draw has tested it.
void SpriteBatchNode::collect(Sprite* sprite, const AffineTransform& toBatch, DrawContext* context) {
    if (!sprite->isVisible()) return;
    const std::vector<Node*>& children = sprite->getChildren();
    size_t i = 0;
    auto collectChild = [&](Node* child) {
        if (Sprite* below = dynamic_cast<Sprite*>(child))
            collect(below, below->nodeToParentTransform().then(toBatch), context);
    };
    // Children with negative z go in before the sprite's own quad and so lie behind it. The loop
    // stops at the first child of z 0 or more, so it counts on the list being in z order.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) collectChild(children[i]);
    Vertex quad[4];
    sprite->fillQuad(quad);
    for (Vertex& corner : quad) {
        // Corners are moved into batch space here because a whole run shares the single
        // nodeToWorld transform.
        corner.position = toBatch.apply(corner.position);
        vertices_.push_back(corner);
    }
    ++context->drawnNodes;
    for (; i < children.size(); ++i) collectChild(children[i]);
}

void SpriteBatchNode::draw(DrawContext* context, const AffineTransform& nodeToWorld) {
    if (!context || !texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0) return;
    vertices_.clear();
    for (Node* child : getChildren()) {
        collect(static_cast<Sprite*>(child), child->nodeToParentTransform(), context);
    }
    const size_t quads = vertices_.size() / 4;
    const size_t mostPerCall = std::min(quads, kQuadsPerCall);
    for (size_t q = indices_.size() / 6; q < mostPerCall; ++q) {
        // The corner order of DrawContext::drawQuad, so a batched sprite covers what a lone one does.
        const unsigned short base = static_cast<unsigned short>(q * 4);
        // Quad 2 has base 8 and gives 8, 9, 11 and 8, 11, 10. The last quad of a full call ends at
        // 16383 * 4 + 3 = 65535, the highest 16-bit index.
        const unsigned short quadIndices[6] = {
            base, static_cast<unsigned short>(base + 1), static_cast<unsigned short>(base + 3),
            base, static_cast<unsigned short>(base + 3), static_cast<unsigned short>(base + 2)};
        indices_.insert(indices_.end(), quadIndices, quadIndices + 6);
    }
    // 20000 quads go out as 16384 and 3616; the second run starts at vertex 65536 and reuses the
    // indices from 0.
    for (size_t first = 0; first < quads; first += kQuadsPerCall) {
        const size_t count = std::min(quads - first, kQuadsPerCall);
        context->drawTriangles(texture_, vertices_.data() + first * 4, count * 4, indices_.data(), count * 6,
                               nodeToWorld, blend_, Sampling::Nearest);
    }
}

}  // namespace engine
