#pragma once

namespace engine {

// The easing curve of a key frame or movement (a TweenType value) at progress t in 0..1: starts at 0 and
// ends at 1; elastic and back curves pass outside 0..1 on the way. Unknown types and CustomEasing are
// linear.
float armatureTween(int tweenType, float t);

}  // namespace engine
