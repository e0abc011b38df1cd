#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"

namespace engine {

class Action;
class ActionRunner;
class DrawContext;

constexpr int kNodeTagInvalid = -1;

enum class NodeEvent { Enter, EnterTransitionDidFinish, ExitTransitionDidStart, Exit, Cleanup };

// Makes `static T* create()` that builds, initialises and autoreleases a T (null when init fails).
#define ENGINE_CREATE_FUNC(T)    \
    static T* create() {         \
        T* made = new T();       \
        if (made->init()) {      \
            made->autorelease(); \
            return made;         \
        }                        \
        made->release();         \
        return nullptr;          \
    }

// A node of the scene graph: a transform (position, anchor point, content size, scale, rotation), a
// visibility flag, a tag and a z order, and retained children kept sorted by z order (equal z in the
// order they were added or last reordered). A node is running between onEnter and onExit, which happen
// when it joins or leaves the running scene; its scheduled steps, update and actions are paused while it
// is not running. cleanup (on removal with cleanup) unschedules everything and stops its actions; a
// destroyed node's actions are dropped without running again. Main thread only.
class Node : public Ref {
public:
    ENGINE_CREATE_FUNC(Node)

    Node();
    ~Node() override;
    virtual bool init();

    // Children.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void reorderChild(Node* child, int zOrder);

    // Properties.
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // The z order among siblings; for a child this reorders it.
    void setZOrder(int zOrder);
    int getZOrder() const { return zOrder_; }
    unsigned long long getOrderOfArrival() const { return orderOfArrival_; }

    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX) { scaleX_ = scaleX; }
    virtual void setScaleY(float scaleY) { scaleY_ = scaleY; }
    // The x scale (the scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(unsigned char opacity) { opacity_ = opacity; }
    unsigned char getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    // Cascading: a node that cascades its opacity (colour) multiplies its children's by its own displayed
    // one. The displayed opacity (colour) is what drawing uses: the node's own, times the parent's
    // displayed one when the parent cascades. Both are off unless set.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    unsigned char getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_; }

    // Life cycle. Overrides call the base version.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Unschedules everything of this node and its children (and tells the companions).
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // One handler told of this node's life-cycle events (the script host uses it).
    void setEventHandler(const std::function<void(Node*, NodeEvent)>& handler) { eventHandler_ = handler; }

    // Scheduling on the node's scheduler (the director's, taken when the node was made).
    Scheduler* getScheduler() const { return scheduler_; }
    void setScheduler(Scheduler* scheduler);
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector, float interval = 0.0f);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Actions, run by the node's action manager (the director's, taken when the node was made). runAction
    // starts the action on this node at once (paused while the node is not running) and returns it;
    // stopping an action calls its stop.
    ActionRunner* getActionManager() const { return actionRunner_; }
    void setActionManager(ActionRunner* runner);
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Drawing: visit walks the subtree (children below z 0, then this node's draw, then the rest),
    // skipping invisible nodes. The context is the renderer's (null: walk only).
    virtual void visit(DrawContext* context, const AffineTransform& parentToWorld);
    virtual void draw(DrawContext* context, const AffineTransform& nodeToWorld);

    // Transforms.
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

protected:
    void notify(NodeEvent event);
    // What layers and scenes are: the drawing size, anchor point in the middle but ignored for positioning.
    void setUpFullWindow();
    void insertChild(Node* child, int zOrder);

private:
    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int tag_ = kNodeTagInvalid;
    std::string name_;
    int zOrder_ = 0;
    unsigned long long orderOfArrival_ = 0;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    bool ignoreAnchorPointForPosition_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    unsigned char opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;
    bool running_ = false;
    Scheduler* scheduler_ = nullptr;
    ActionRunner* actionRunner_ = nullptr;
    std::function<void(Node*, NodeEvent)> eventHandler_;
};

}  // namespace engine
