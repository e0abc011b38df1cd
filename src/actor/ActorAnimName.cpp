/*
 * Turns a logical animation into the name of the animation a visual plays, and tells which ones
 * repeat. The name is put together from an optional prefix, a word chosen by the animation and the
 * id range of the body, and for some words a side digit taken from the direction. The result
 * depends on the arguments alone.
 */
#include "src/actor/ActorAnimName.h"

namespace {
bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Monsters of these ids have a spell animation named "attack", and the attacks of this range "spell".
bool IsAttackSpeller(int id) {
    return InRange(id, 10001, 12998);
}

bool IsSpellAttacker(int id) {
    return InRange(id, 13001, 13998);
}
}  // namespace

bool IsHeroOrWeaponOrWing(int id) {
    return InRange(id, 2001, 2004) || InRange(id, 2022, 2048) || InRange(id, 2050, 2999) ||
           InRange(id, 10000000, 20000000);
}

std::string ActorAnimName(const std::string& prefix, int bodyId, int dir, ELogicAnim anim) {
    // With prefix "ab" the word "idle" becomes "ab_idle"; with an empty prefix it stays "idle",
    // without a leading underscore.
    const auto join = [&prefix](const char* word) { return prefix.empty() ? std::string(word) : prefix + "_" + word; };
    const char* side = InRange(dir, 2, 6) ? "3" : "1";
    // The numbered attacks: "spell" for the spell attackers, the numbered name for heroes, else "attack".
    const auto attack = [&](const char* numbered) {
        if (IsSpellAttacker(bodyId)) return join("spell");
        return join(IsHeroOrWeaponOrWing(bodyId) ? numbered : "attack");
    };
    switch (anim) {
        case EMoveAnim:
            return join("move") + side;
        case ESpellAnim:
            return join(IsAttackSpeller(bodyId) ? "attack" : "spell");
        case EAtk1Anim:
            return join(IsSpellAttacker(bodyId) ? "spell" : "attack");
        case EAtk2Anim:
            // Body 2001 gets "attack2", body 13001 "spell" and body 500 "attack".
            return attack("attack2");
        case EAtk3Anim:
            return attack("attack3");
        case EAtk4Anim:
            return attack("attack4");
        case EBeatenAnim:
            return join("beaten");
        case ERushAnim:
            return join("rush");
        case EDeadAnim:
            return join("dead");
        case ELiveIdleAnim:
            // The live idle, sit and dance names skip the prefix: with prefix "ab" and dir 3 this
            // gives "liveidle3", while a move gives "ab_move3".
            return std::string("liveidle") + side;
        case ESitIdleAnim:
            return std::string("sitidle") + side;
        case ESitMoveAnim:
            return std::string("sitmove") + side;
        case ESpellReadyAnim:
            return join("spellready");
        case EDanceIdle1:
            return "danceidle1";
        case EDanceIdle2:
            return "danceidle2";
        case EDanceSpell1:
            return "dancespell1";
        case EDanceSpell2:
            return "dancespell2";
        default:
            // Takes EIdleAnim as well as ENoneAnim and EMaxAnim, so the name is never empty.
            return join("idle");
    }
}

bool GetAnimIsLoop(ELogicAnim anim) {
    switch (anim) {
        case EIdleAnim:
        case EMoveAnim:
        case EBeatenAnim:
        case EDeadAnim:
        case ELiveIdleAnim:
        case ESitIdleAnim:
        case ESitMoveAnim:
        case ESpellReadyAnim:
        case EDanceIdle1:
            return true;
        // EDanceIdle2 ends here too: of the two dance idles just the first repeats.
        default:
            return false;
    }
}
