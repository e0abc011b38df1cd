#pragma once

#include <string>

#include "src/actor/ActorEnums.h"

// How logical animations map to the named animations of the visuals.

// Body ids of heroes, weapons and wings: 2001-2004, 2022-2048, 2050-2999, 10000000-20000000.
bool IsHeroOrWeaponOrWing(int id);

// The animation name for a body id facing `dir`. `prefix` (the template's armature name for
// frame-part sprites, else empty) goes before most names with "_"; the side digit is "3" when the
// actor faces right, down or left (2 to 6) and "1" otherwise.
std::string ActorAnimName(const std::string& prefix, int bodyId, int dir, ELogicAnim anim);

// Whether the animation repeats.
bool GetAnimIsLoop(ELogicAnim anim);
