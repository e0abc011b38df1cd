#pragma once

#include "engine/armature/AnimationNotify.h"

// How a visual (a frame-part sprite, an armature) tells the actor that owns it what its animation does:
// that it started (SetAnimNotifyStop(false)) or stopped (true), and that a frame carrying an event name
// was shown (NotifyAnimEvent). It is the engine's animation notice, which the armature already calls, so
// an actor implements one interface for both kinds of visual.
using IActorNotify = engine::AnimationNotify;
