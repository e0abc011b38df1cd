#pragma once

namespace engine {

// One reading of the device's accelerometer: the acceleration along the device's axes in units of the
// standard gravity (x to the right, y up the screen, z out of it, so a phone lying flat reads about
// (0, 0, -1)), and when it was taken, in seconds on the host's clock.
struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// What hears the accelerometer. Does nothing by default.
class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;

    virtual void didAccelerate(const Acceleration& /*acceleration*/) {}
};

}  // namespace engine
