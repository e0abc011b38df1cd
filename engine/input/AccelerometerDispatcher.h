#pragma once

#include "engine/base/Ref.h"
#include "engine/input/AccelerometerDelegate.h"
#include "engine/input/DelegateList.h"

namespace engine {

// Delivers accelerometer readings to every registered delegate, the latest registered first
// (DelegateList with one priority). Changes made from inside a handler take effect after the reading has
// been delivered.
class AccelerometerDispatcher : public Ref {
public:
    AccelerometerDispatcher() = default;

    void addDelegate(AccelerometerDelegate* delegate);
    void removeDelegate(AccelerometerDelegate* delegate);
    bool isDelegate(AccelerometerDelegate* delegate) { return delegates_.contains(delegate); }

    // Readings with a value that is not finite are logged and ignored.
    void dispatch(const Acceleration& acceleration);

private:
    struct NoState {};
    DelegateList<AccelerometerDelegate, NoState> delegates_;
};

}  // namespace engine
