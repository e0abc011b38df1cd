#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
unsigned int nextRefId = 0;
}

Ref::Ref() : referenceCount_(1), id_(++nextRefId) {}

Ref::~Ref() = default;

void Ref::retain() {
    ++referenceCount_;
}

void Ref::release() {
    if (referenceCount_ == 0) {
        // A release too many is a caller bug; refuse it rather than free twice.
        log("Ref::release: object %u released with a count of 0", id_);
        return;
    }
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getCurrent().addObject(this);
    return this;
}

void Ref::update(float) {}

}  // namespace engine
