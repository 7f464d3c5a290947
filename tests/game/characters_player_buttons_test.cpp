// The on-screen dash and second-attack buttons act as their keys do: a dash per press, and a
// second attack on every frame the button is held.
#include "tests/game/characters_fixture.h"

using namespace characters_testing;

namespace {

class PlayerButtons : public CharacterTest {
protected:
    PlayerButtons() { ground(); }
    PlayerBehaviour* player(const WeaponInfo& info) {
        return character<PlayerBehaviour>(hero_setting(), Vec3(0),
                                          [&](Object& l, Object&) { weapon("Sword", info, &l); });
    }
};

} // namespace

TEST_F(PlayerButtons, TheDashButtonDashesOncePerPress) {
    PlayerBehaviour* p = player(sword_info());
    frames(2);
    p->atilbas();
    e.frame();
    EXPECT_TRUE(anim(*p).get_bool("Dash"));
    frames(40);
    EXPECT_FALSE(anim(*p).get_bool("Dash")) << "a held button does not dash again";
    EXPECT_NEAR(p->transform().position().z, -4.0f, 0.45f);
    p->atilcek();
    p->atilbas();
    e.frame();
    EXPECT_TRUE(anim(*p).get_bool("Dash")) << "pressed again: another dash";
}

TEST_F(PlayerButtons, HoldingTheSecondAttackButtonAttacksEveryFrame) {
    // A weapon this fast is ready again every frame.
    WeaponInfo fast =
        WeaponInfo::Make(WeaponType::Sword, WeaponBehaviour::Single, 10, 10, 100, 100, 1.5f);
    PlayerBehaviour* p = player(fast);
    auto* target = character<EnemyBehaviour>(hero_setting(), Vec3(0, 0, -1.2f));
    target->HP = 1000.0f;
    target->enabled = false; // stays put: neither wanders nor leaves for want of a match
    frames(2);
    p->vurbas();
    frames(5);
    p->vurcek();
    e.frame();
    EXPECT_EQ(target->HP, 1000.0f - 5 * 15.0f);
    frames(5);
    EXPECT_EQ(target->HP, 1000.0f - 5 * 15.0f) << "released: no more attacks";
}
