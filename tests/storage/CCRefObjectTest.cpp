/*
 * Pins down the counting rule: a new object starts at 0 and the Release that finds the count at 0
 * destroys it. Two AddRef calls therefore need three releases.
 */
#include <gtest/gtest.h>

#include "src/storage/base/CCRefObject.h"

namespace {

class Probe : public ICCRefObject, public CCRefObject {
public:
    explicit Probe(bool* destroyed) : destroyed_(destroyed) {}
    // The flag lives outside the object, so a test can still read it after the object is gone.
    ~Probe() override { *destroyed_ = true; }
    void AddRef() override { IncRefCount(); }
    void Release() override { DecRefCount(); }

private:
    bool* destroyed_;
};

}  // namespace

TEST(CCRefObjectTest, NewObjectReleasedOnceIsDestroyed) {
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    EXPECT_EQ(probe->GetRefCount(), 0);
    probe->Release();
    EXPECT_TRUE(destroyed);
}

TEST(CCRefObjectTest, EachAddRefKeepsTheObjectAcrossOneMoreRelease) {
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    probe->AddRef();
    probe->AddRef();
    EXPECT_EQ(probe->GetRefCount(), 2);
    probe->Release();
    probe->Release();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(probe->GetRefCount(), 0);
    probe->Release();
    EXPECT_TRUE(destroyed);
}
