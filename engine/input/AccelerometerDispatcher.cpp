/*
 * Drops readings with a non-finite value and hands the others to the delegates in list order.
 */
#include "engine/input/AccelerometerDispatcher.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

void AccelerometerDispatcher::addDelegate(AccelerometerDelegate* delegate) {
    delegates_.add(delegate, 0, NoState());
}

void AccelerometerDispatcher::removeDelegate(AccelerometerDelegate* delegate) {
    delegates_.remove(delegate);
}

void AccelerometerDispatcher::dispatch(const Acceleration& acceleration) {
    if (!std::isfinite(acceleration.x) || !std::isfinite(acceleration.y) || !std::isfinite(acceleration.z) ||
        !std::isfinite(acceleration.timestamp)) {
        log("AccelerometerDispatcher: a reading that is not finite was ignored");
        return;
    }
    // A handler may drop the last other reference to this dispatcher; this one keeps delegates_
    // alive until the walk has ended.
    retain();
    delegates_.walk([&acceleration](DelegateList<AccelerometerDelegate, NoState>::Entry& entry) {
        entry.delegate->didAccelerate(acceleration);
        // Returning true would end the walk and keep the reading from the delegates after this
        // one.
        return false;
    });
    release();
}

}  // namespace engine
