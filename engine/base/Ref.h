#pragma once

namespace engine {

// Base of every reference-counted engine object. An object is born with a count of 1 (its creator's
// reference); retain adds one, release removes one and deletes the object when the count reaches 0.
// autorelease hands one reference to the current autorelease pool, which releases it at the end of the
// frame. Counting is not locked: engine objects live on the main thread.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Puts one release into the current pool; returns this for chaining.
    Ref* autorelease();

    unsigned int getReferenceCount() const { return referenceCount_; }
    // The older name of the same count.
    unsigned int retainCount() const { return referenceCount_; }

    // Per-frame update, called by the scheduler for targets scheduled with scheduleUpdate.
    virtual void update(float dt);

    // A process-wide serial, unique per object, handy for logs and script handles.
    unsigned int getID() const { return id_; }

protected:
    Ref();

private:
    unsigned int referenceCount_;
    unsigned int id_;
};

// Releases *slot (when non-null) and sets it to null.
template <typename T>
inline void safeRelease(T*& slot) {
    if (slot) {
        slot->release();
        slot = nullptr;
    }
}

// Retains the new object, then releases the old one (safe when both are the same) and stores the new one.
template <typename T>
inline void assignRetained(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace engine
