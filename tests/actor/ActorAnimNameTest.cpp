/*
 * Checks how a name prefix, a body id, a direction and a logical animation combine into a clip
 * name. The first tests call the free functions with tables of values and need no runtime. The
 * last one goes through ActorSystem and an actor table on disk, to show which template kinds pass
 * their armature column on as the prefix. The loops use EXPECT, so a failing row prints its values
 * and the remaining rows still run.
 */
#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"
#include "src/actor/ActorAnimName.h"
#include "src/actor/ActorSystem.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempFolder.h"

namespace {
TEST(ActorAnimName, NamesEveryLogicalAnimation) {
    struct Case {
        std::string prefix;
        // A plain int lets rows hold values outside the enum, such as -1 or 1000, which must fall
        // back to idle.
        int bodyId, dir, anim;
        const char* name;
    };
    // Rows sit on both sides of a boundary where the id decides the clip: for ESpellAnim 12998
    // gives attack but 12999 gives spell. The live-idle, sit and dance rows carry the prefix P,
    // yet their names come back without it.
    const Case cases[] = {
        {"N", 1, 4, EMoveAnim, "N_move3"},
        {"N", 1, 7, EMoveAnim, "N_move1"},
        {"", 1, -1, EMoveAnim, "move1"},
        {"", 1, 2, EMoveAnim, "move3"},
        {"", 1, 6, EMoveAnim, "move3"},
        {"", 1, 1, EMoveAnim, "move1"},
        {"", 10001, 0, ESpellAnim, "attack"},
        {"", 12998, 0, ESpellAnim, "attack"},
        {"", 12999, 0, ESpellAnim, "spell"},
        {"", 13001, 0, EAtk1Anim, "spell"},
        {"", 13000, 0, EAtk1Anim, "attack"},
        {"", 13500, 0, EAtk2Anim, "spell"},
        {"", 2030, 0, EAtk2Anim, "attack2"},
        {"", 2049, 0, EAtk2Anim, "attack"},
        {"", 2001, 0, EAtk3Anim, "attack3"},
        {"", 20000000, 0, EAtk4Anim, "attack4"},
        {"", 20000001, 0, EAtk4Anim, "attack"},
        {"P", 13998, 0, EAtk4Anim, "P_spell"},
        {"P", 1, 0, EIdleAnim, "P_idle"},
        {"P", 1, 0, -1, "P_idle"},
        {"P", 1, 0, 18, "P_idle"},
        {"P", 1, 0, 1000, "P_idle"},
        {"P", 1, 0, EBeatenAnim, "P_beaten"},
        {"P", 1, 0, ERushAnim, "P_rush"},
        {"P", 1, 0, EDeadAnim, "P_dead"},
        {"P", 1, 3, ELiveIdleAnim, "liveidle3"},
        {"P", 1, 0, ESitIdleAnim, "sitidle1"},
        {"P", 1, 5, ESitMoveAnim, "sitmove3"},
        {"P", 1, 0, ESpellReadyAnim, "P_spellready"},
        {"P", 1, 0, EDanceIdle1, "danceidle1"},
        {"P", 1, 0, EDanceIdle2, "danceidle2"},
        {"P", 1, 0, EDanceSpell1, "dancespell1"},
        {"P", 1, 0, EDanceSpell2, "dancespell2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActorAnimName(c.prefix, c.bodyId, c.dir, static_cast<ELogicAnim>(c.anim)), c.name)
            << c.bodyId << " " << c.anim;
}

TEST(ActorAnimName, HeroWeaponAndWingIdsIncludeTheirBounds) {
    for (int id : {2001, 2004, 2022, 2048, 2050, 2999, 10000000, 20000000}) EXPECT_TRUE(IsHeroOrWeaponOrWing(id)) << id;
    // These ids lie just outside the accepted ranges, for example 2049 between 2048 and 2050;
    // -2001 shows that the sign counts.
    for (int id : {2000, 2005, 2021, 2049, 3000, 9999999, 20000001, -2001})
        EXPECT_FALSE(IsHeroOrWeaponOrWing(id)) << id;
}

TEST(ActorAnimName, LoopingAnimations) {
    // Indexed by enum value, so the order must follow ELogicAnim. An enumerator added past the end
    // of this list would be expected not to loop, since missing entries are false.
    const bool loops[EMaxAnim] = {true, true, false, false, false, false, false, true,  false,
                                  true, true, true,  true,  true,  true,  false, false, false};
    for (int a = 0; a < EMaxAnim; ++a) EXPECT_EQ(GetAnimIsLoop(static_cast<ELogicAnim>(a)), loops[a]) << a;
    EXPECT_FALSE(GetAnimIsLoop(ENoneAnim));
    EXPECT_FALSE(GetAnimIsLoop(EMaxAnim));
}

// The prefix is the armature-name column of frame-part sprite templates only.
using ActorAnimNameRegistry = RuntimeFixture;

TEST_F(ActorAnimNameRegistry, TheRegistryPrefixesFramePartSpriteTemplates) {
    test_support::TempFolder folder{"actor-anim"};
    folder.write("config/res/actorinfo.csv", "1,sprite,1,N,tessel/a\n2,armature,2,N,hero/b\n");
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(folder.path());
    ActorSystem* system = ActorSystem::Instance();
    EXPECT_EQ(system->GetAnimName(1, 4, EMoveAnim), "N_move3");
    EXPECT_EQ(system->GetAnimName(2, 4, EMoveAnim), "move3");
    EXPECT_EQ(system->GetAnimName(3, 4, EMoveAnim), "move3");
}
}  // namespace
