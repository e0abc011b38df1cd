/*
 * Keeps a tree of retained children and passes entering, leaving, cleanup and drawing down through
 * it. Scheduling and action calls are forwarded to the scheduler and runner the node holds, with
 * the running flag deciding whether new work starts paused. Life-cycle walks go over a copy of the
 * child list and check the parent link, because handlers may add or remove nodes on the way.
 * Transforms are computed afresh from the properties on each request, so the setters have no
 * cached matrix to invalidate.
 */
#include "engine/nodes/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/ActionRunner.h"
#include "engine/nodes/DrawContext.h"
#include "engine/nodes/NodeEnvironment.h"

namespace engine {

namespace {

// Shared by all nodes and raised before use, so numbers start at 1 and a later arrival gets the
// larger one.
unsigned long long nextOrderOfArrival = 0;

}  // namespace

Node::Node() : orderOfArrival_(++nextOrderOfArrival) {
    // Taken from the environment as it is at this moment. A node made before the scheduler or
    // runner is set there has none until setScheduler or setActionManager supplies it.
    scheduler_ = NodeEnvironment::get().scheduler;
    if (scheduler_) scheduler_->retain();
    actionRunner_ = NodeEnvironment::get().actionRunner;
    if (actionRunner_) actionRunner_->retain();
}

Node::~Node() {
    if (actionRunner_) {
        // The runner is told while the node still holds its reference, since the release after it
        // may be the last.
        actionRunner_->targetDestroyed(this);
        safeRelease(actionRunner_);
    }
    for (Node* child : children_) {
        // A child that is retained elsewhere outlives this node, so its parent link must not keep
        // pointing here.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    safeRelease(userObject_);
    safeRelease(scheduler_);
}

bool Node::init() {
    return true;
}

void Node::addChild(Node* child) {
    // The null test lets a null child reach the three-argument version, which logs it, instead of
    // being read here.
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kNodeTagInvalid);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kNodeTagInvalid);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child");
        return;
    }
    // A child must be detached first; moving it silently would leave it in two child lists.
    if (child->parent_) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    // The list owns one reference to each child, given back on removal or in the destructor.
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    // The child enters only once it is linked and listed, so its onEnter can reach its parent and
    // siblings. If this node is not running, the child waits for this node's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = ++nextOrderOfArrival;
    // Finds the first child with a greater z, so equals stay in order of arrival. With z orders 0,
    // 0, 2, a new child of z 0 goes in at index 2, just before the 2.
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const Node* other) { return z < other->zOrder_; });
    children_.insert(at, child);
}

Node* Node::getChildByTag(int tag) const {
    // This is also the default tag, so a search for it would match an untagged child.
    if (tag == kNodeTagInvalid) return nullptr;
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Exit and cleanup run while the child is still listed and linked, so its handlers can still
    // reach the parent.
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Found again: onExit may have changed the list.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    // Comes last because it may destroy the child.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // The list is emptied before any handler runs. A child added by a handler lands in the new
    // list and stays, and the loop is not disturbed.
    children.swap(children_);
    for (Node* child : children) {
        if (running_ && child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Only the place in the list changes: the child neither exits nor enters, and its reference
    // stays with the list, so its actions and scheduled steps go on.
    children_.erase(it);
    insertChild(child, zOrder);
}

void Node::setZOrder(int zOrder) {
    // The parent has to do this, since writing the field alone would leave its list unsorted.
    if (parent_) {
        parent_->reorderChild(this, zOrder);
    } else {
        zOrder_ = zOrder;
    }
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
    // The anchor is a fraction of the size: (0.5, 0.5) on a 200 by 100 node gives (100, 50).
    return Vec2(contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y);
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}

void Node::setScale(float scale) {
    // Goes through the virtual axis setters, so a subclass that overrides them also sees a uniform
    // scale.
    setScaleX(scale);
    setScaleY(scale);
}

unsigned char Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    // Climbs the parents until one does not cascade. The product is computed as int and rounded
    // down: 128 under a displayed 128 gives 16384 / 255 = 64.
    return static_cast<unsigned char>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    const Color3B above = parent_->getDisplayedColor();
    return Color3B(static_cast<unsigned char>(color_.r * above.r / 255),
                   static_cast<unsigned char>(color_.g * above.g / 255),
                   static_cast<unsigned char>(color_.b * above.b / 255));
}

void Node::setUserObject(Ref* object) {
    assignRetained(userObject_, object);
}

void Node::setUpFullWindow() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The size is read once here; a later change of the window size does not reach the node by
    // itself.
    setContentSize(NodeEnvironment::get().getWinSize());
}

void Node::notify(NodeEvent event) {
    if (eventHandler_) eventHandler_(this, event);
}

void Node::onEnter() {
    // Set before the children enter, so that a child added to this node by a handler is entered by
    // addChild. Such a child is not in the copy below, and one removed and added again is skipped
    // because it is already running.
    running_ = true;
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
    resumeSchedulerAndActions();
    notify(NodeEvent::Enter);
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
    notify(NodeEvent::EnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
    notify(NodeEvent::ExitTransitionDidStart);
}

void Node::onExit() {
    // Cleared first, so that a child added during the exit is not entered and anything scheduled
    // meanwhile starts paused.
    running_ = false;
    pauseSchedulerAndActions();
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    notify(NodeEvent::Exit);
}

void Node::cleanup() {
    // This node's own work stops first, then the companions are told, then the children are
    // cleaned up; the event handler hears last.
    stopAllActions();
    unscheduleAllSelectors();
    for (NodeCompanion* companion : NodeEnvironment::get().companions) companion->nodeCleanedUp(this);
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this) child->cleanup();
    }
    notify(NodeEvent::Cleanup);
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == scheduler_) return;
    // Steps on the old scheduler are dropped, not moved; the caller must schedule them again on
    // the new one.
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
    assignRetained(scheduler_, scheduler);
}

void Node::scheduleUpdateWithPriority(int priority) {
    if (!scheduler_) {
        log("Node::scheduleUpdate: the node has no scheduler");
        return;
    }
    // The last argument asks for a paused start: an update scheduled in init waits until onEnter
    // resumes the node.
    scheduler_->scheduleUpdate(this, priority, !running_);
}

void Node::unscheduleUpdate() {
    if (scheduler_) scheduler_->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    if (!scheduler_) {
        log("Node::schedule: the node has no scheduler");
        return;
    }
    scheduler_->schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    schedule(selector, 0.0f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (scheduler_) scheduler_->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return scheduler_ && scheduler_->isScheduled(selector, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() {
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    if (scheduler_) scheduler_->pauseTarget(this);
    if (actionRunner_) actionRunner_->pauseTarget(this);
    for (NodeCompanion* companion : NodeEnvironment::get().companions) companion->nodePaused(this);
}

void Node::resumeSchedulerAndActions() {
    if (scheduler_) scheduler_->resumeTarget(this);
    if (actionRunner_) actionRunner_->resumeTarget(this);
    for (NodeCompanion* companion : NodeEnvironment::get().companions) companion->nodeResumed(this);
}

void Node::setActionManager(ActionRunner* runner) {
    if (runner == actionRunner_) return;
    // As with the scheduler, actions under the old runner are removed and do not carry over.
    if (actionRunner_) actionRunner_->removeAllActionsFromTarget(this);
    assignRetained(actionRunner_, runner);
}

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action");
        return nullptr;
    }
    if (!actionRunner_) {
        log("Node::runAction: the node has no action manager");
        // The action comes back although it was not started, so a non-null result does not prove
        // that it runs.
        return action;
    }
    actionRunner_->addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    if (actionRunner_ && action) actionRunner_->removeAction(action);
}

void Node::stopAllActions() {
    if (actionRunner_) actionRunner_->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    if (actionRunner_) actionRunner_->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionRunner_ ? actionRunner_->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    return actionRunner_ ? actionRunner_->getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::visit(DrawContext* context, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    // The node's own transform applies first, then the parent's. The result is handed to the
    // children as their parentToWorld.
    AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    size_t i = 0;
    // Relies on the list being sorted by z. With children at -1, 0 and 3, the first loop visits -1
    // and stops at index 1, this node draws, and the second loop goes on with 0 and 3.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(context, toWorld);
    // Counts each visible node visited, even one whose draw does nothing.
    if (context) ++context->drawnNodes;
    draw(context, toWorld);
    for (; i < children_.size(); ++i) children_[i]->visit(context, toWorld);
}

void Node::draw(DrawContext*, const AffineTransform&) {}

AffineTransform Node::nodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    float x = position_.x;
    float y = position_.y;
    // Adding the anchor here offsets the subtraction below. For position x 10 and anchor x 50,
    // unscaled and unrotated, tx is 60 - 50 = 10 with the flag and 10 - 50 = -40 without it.
    if (ignoreAnchorPointForPosition_) {
        x += anchor.x;
        y += anchor.y;
    }
    float c = 1.0f, s = 0.0f;
    // Unrotated nodes skip the trigonometry and keep exact values of 1 and 0.
    if (rotation_ != 0.0f) {
        // Clockwise degrees: a negative angle in the y-up drawing space.
        double radians = -static_cast<double>(rotation_) * 3.14159265358979323846 / 180.0;
        c = static_cast<float>(std::cos(radians));
        s = static_cast<float>(std::sin(radians));
    }
    // Scales along the node's own axes first and then rotates, so an uneven scale turns with the
    // node.
    AffineTransform t = AffineTransform::make(c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, x, y);
    if (anchor.x != 0.0f || anchor.y != 0.0f) {
        // Shifts the origin so that the anchor point lands on (x, y), which makes it the fixed
        // point of scaling and rotation.
        t.tx -= t.a * anchor.x + t.c * anchor.y;
        t.ty -= t.b * anchor.x + t.d * anchor.y;
    }
    return t;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverted();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Works upwards, applying each ancestor after the ones below it; world space is the space that
    // the topmost node is placed in.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The result is measured from the anchor point: with the anchor at (100, 50), a point at (120,
    // 50) in node space comes back as (20, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The anchor is added before transforming, because the offset is in node space and must be
    // scaled and rotated too.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // Covers this node's own content size only; children reaching beyond it are not counted.
    return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

}  // namespace engine
