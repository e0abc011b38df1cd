#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// A list of pending releases. Each addObject stands for one release (an object autoreleased twice is
// released twice); clear releases them all in the order they were added. The director clears the
// current pool at the end of every frame.
//
// Pools form a stack: the bottom pool is made on first use and kept until exit; a pool constructed later becomes
// the current one until it is destroyed (destroying it clears it), so a test or a long loop can scope
// its own pool. Pools live on the main thread.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object added so far. Objects autoreleased while clearing (from destructors) go into
    // this pool again and wait for the next clear.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }
    bool isClearing() const { return clearing_; }

    // The top of the pool stack (the bottom pool is created on first use).
    static AutoreleasePool& getCurrent();

private:
    std::vector<Ref*> objects_;
    bool clearing_ = false;
};

}  // namespace engine
