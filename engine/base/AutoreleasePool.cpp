#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

namespace {

// Never destroyed, so pools still pending at exit stay pending rather than being released during static
// destruction in an unknown order.
std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*>* stack = new std::vector<AutoreleasePool*>();
    return *stack;
}

}  // namespace

AutoreleasePool::AutoreleasePool() {
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    auto& stack = poolStack();
    auto it = std::find(stack.begin(), stack.end(), this);
    if (it != stack.end()) stack.erase(it);
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    if (clearing_) return;
    clearing_ = true;
    std::vector<Ref*> pending;
    pending.swap(objects_);
    for (Ref* object : pending) object->release();
    clearing_ = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

AutoreleasePool& AutoreleasePool::getCurrent() {
    auto& stack = poolStack();
    // The bottom pool is made when no pool exists and is kept from then on.
    if (stack.empty()) new AutoreleasePool();
    return *stack.back();
}

}  // namespace engine
