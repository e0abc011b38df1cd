/*
 * Checks the reference counting that the engine's objects share, and the autorelease pools that
 * put a release off until later. An object starts with one reference owned by its creator;
 * autorelease hands one reference to the current pool, which gives it up on clear or when the pool
 * is destroyed. Pools stack, with the newest as the current one. Since the objects delete
 * themselves, the tests watch their destructors through a list of ids.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

namespace {

// Counts its destructions into a shared list so tests can see when and in which order objects die.
class Probe : public engine::Ref {
public:
    // The list belongs to the test and must outlive the probe, which writes to it from its
    // destructor.
    Probe(std::vector<int>* deaths, int id) : deaths_(deaths), id_(id) {}
    ~Probe() override { deaths_->push_back(id_); }

private:
    std::vector<int>* deaths_;
    int id_;
};

TEST(RefTest, IsBornWithCountOneAndDiesAtZero) {
    std::vector<int> deaths;
    auto* probe = new Probe(&deaths, 1);
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->retain();
    EXPECT_EQ(probe->getReferenceCount(), 2u);
    probe->release();
    EXPECT_TRUE(deaths.empty());
    EXPECT_EQ(probe->retainCount(), 1u);
    probe->release();
    // The last release destroys the object at once, so the pointer must not be used after it.
    EXPECT_EQ(deaths, std::vector<int>{1});
}

TEST(RefTest, EveryObjectHasItsOwnId) {
    std::vector<int> deaths;
    auto* a = new Probe(&deaths, 1);
    auto* b = new Probe(&deaths, 2);
    EXPECT_NE(a->getID(), b->getID());
    a->release();
    b->release();
}

TEST(RefTest, AssignRetainedAndSafeRelease) {
    std::vector<int> deaths;
    engine::Ref* slot = nullptr;
    auto* a = new Probe(&deaths, 1);
    // The slot takes a reference of its own, so a now has two: the creator's and the slot's.
    engine::assignRetained(slot, static_cast<engine::Ref*>(a));
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // Assigning a slot to itself must not release the object before retaining it, which could
    // destroy it if that were the last reference.
    engine::assignRetained(slot, slot);  // same object: count unchanged
    EXPECT_EQ(a->getReferenceCount(), 2u);
    a->release();
    // The creator's reference is gone by now, so this drops the last one. It also resets the slot,
    // leaving no dangling pointer behind.
    engine::safeRelease(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(deaths, std::vector<int>{1});
}

TEST(AutoreleasePoolTest, ClearReleasesOncePerAutorelease) {
    std::vector<int> deaths;
    engine::AutoreleasePool pool;
    EXPECT_EQ(&engine::AutoreleasePool::getCurrent(), &pool);
    auto* a = new Probe(&deaths, 1);
    // The extra retain brings the count to two, matching the two autorelease calls. The pool keeps
    // one entry per call and does not merge them, so one clear takes both references.
    a->retain();
    a->autorelease();
    a->autorelease();
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_TRUE(pool.contains(a));
    pool.clear();
    EXPECT_EQ(deaths, std::vector<int>{1});
    EXPECT_EQ(pool.size(), 0u);
}

TEST(AutoreleasePoolTest, ReleasesInOrderAdded) {
    std::vector<int> deaths;
    engine::AutoreleasePool pool;
    (new Probe(&deaths, 1))->autorelease();
    (new Probe(&deaths, 2))->autorelease();
    (new Probe(&deaths, 3))->autorelease();
    EXPECT_TRUE(deaths.empty());
    pool.clear();
    EXPECT_EQ(deaths, (std::vector<int>{1, 2, 3}));
}

TEST(AutoreleasePoolTest, ScopedPoolsStackAndClearOnDestruction) {
    std::vector<int> deaths;
    engine::AutoreleasePool& outer = engine::AutoreleasePool::getCurrent();
    // The outer pool was not made here and may already hold objects, so its size is compared with
    // the earlier one and not with zero.
    size_t before = outer.size();
    {
        engine::AutoreleasePool inner;
        EXPECT_EQ(&engine::AutoreleasePool::getCurrent(), &inner);
        (new Probe(&deaths, 7))->autorelease();
        EXPECT_EQ(outer.size(), before);
    }
    // The inner pool was never cleared by hand; leaving the scope released the probe and made the
    // outer pool current again.
    EXPECT_EQ(deaths, std::vector<int>{7});
    EXPECT_EQ(&engine::AutoreleasePool::getCurrent(), &outer);
}

// An object whose destructor autoreleases another: that one waits for the next clear.
class Chain : public engine::Ref {
public:
    Chain(std::vector<int>* deaths, engine::Ref* next) : deaths_(deaths), next_(next) {}
    ~Chain() override {
        deaths_->push_back(0);
        // Gives the creator's reference to next over to the current pool, so the chain must be the
        // only one to release it.
        if (next_) next_->autorelease();
    }

private:
    std::vector<int>* deaths_;
    engine::Ref* next_;
};

TEST(AutoreleasePoolTest, AutoreleaseDuringClearWaitsForNextClear) {
    std::vector<int> deaths;
    engine::AutoreleasePool pool;
    auto* tail = new Probe(&deaths, 9);
    (new Chain(&deaths, tail))->autorelease();
    // The chain dies in this clear and adds the tail to the same pool while it is being emptied.
    // The new entry must neither be lost nor released in this round, so only the 0 is recorded.
    pool.clear();
    EXPECT_EQ(deaths, std::vector<int>{0});
    EXPECT_TRUE(pool.contains(tail));
    pool.clear();
    EXPECT_EQ(deaths, (std::vector<int>{0, 9}));
}

}  // namespace
