// Items and weapons in the hands: the hand slots, copies and removal, placing items, the weapon
// hand rules, and the equipment step at creation with its first-frame re-application.
#include "tests/game/characters_fixture.h"

using namespace characters_testing;

// Adds a way to read a hand's content as a list of names. The tests change the hands through
// SetItem, ClearHand or the creation step, then compare what each holder contains and which values
// reached the animator.
class ItemsTest : public CharacterTest {
protected:
    // Names come in child order, which matters because a hand looks at its first child only.
    std::vector<std::string> children(const Object& holder) const {
        std::vector<std::string> names;
        for (Object* o : holder.transform().children())
            names.push_back(o->name);
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(ItemsTest, AHandHoldsTheItemOfItsHoldersFirstChild) {
    ProbeCharacter* c = character();
    EXPECT_EQ(c->HoldingItemL(), nullptr) << "empty holder";
    // The strap carries no Item and comes first, so the torch behind it is not seen and the hand
    // counts as empty.
    scene().create_object("Strap", &hand_l(*c).transform());
    item("Torch", ItemBehaviour::Single, &hand_l(*c));
    EXPECT_EQ(c->HoldingItemL(), nullptr) << "only the first child counts";
    Item* r = item("Torch", ItemBehaviour::Single, &hand_r(*c));
    EXPECT_EQ(c->HoldingItemR(), r);

    c->itemHolder.HandRHolder = nullptr;
    EXPECT_EQ(c->HoldingItemR(), nullptr) << "unset holder";
    // The fixture builds holders for this type too, so it is the character type that refuses the
    // torch and not a missing holder.
    ProbeCharacter* legs = character(hero_setting(CharacterType::_4L));
    item("Torch", ItemBehaviour::Single, &hand_l(*legs));
    EXPECT_EQ(legs->HoldingItemL(), nullptr) << "no hands, no items";
}

TEST_F(ItemsTest, SpawnedCopiesBearThePlainItemNameAndDespawnIsImmediate) {
    Object* rack = scene().create_object("Rack");
    rack->transform().set_position(Vec3(1, 2, 3));
    Item* original = item("Sword (7)", ItemBehaviour::Single, rack);
    // Now the object is called "Sword (7)" and the item "Sword", which lets the test see that the
    // copy is named after the item.
    original->set_item("Sword", ItemBehaviour::Single);
    Transform* copy = Item::SpawnItem(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->object().name, "Sword");
    EXPECT_EQ(copy->parent(), nullptr);
    // The original sits at its rack's origin. The copy has no parent, yet stands at the same place
    // in the world.
    EXPECT_EQ(copy->position(), Vec3(1, 2, 3));
    EXPECT_NE(copy->object().get_component<Item>(), nullptr);
    EXPECT_EQ(Item::SpawnItem(&original->transform())->object().name, "Sword");
    // The casts pick one of the two overloads, since a bare nullptr would fit both. Each answers
    // null with null.
    EXPECT_EQ(Item::SpawnItem(static_cast<const Item*>(nullptr)), nullptr);
    EXPECT_EQ(Item::SpawnItem(static_cast<const Transform*>(nullptr)), nullptr);

    Ref<Object> gone(&original->object());
    Item::DespawnItem(original);
    // No frame runs between the call and this check, so a deferred removal would fail here.
    EXPECT_FALSE(gone) << "removed at once, not at the end of the frame";
    EXPECT_EQ(rack->transform().child_count(), 0u);
    Item::DespawnItem(nullptr);
}

TEST_F(ItemsTest, ClearingAHandStopsAtAFirstChildThatIsNoItem) {
    ProbeCharacter* c = character();
    item("A", ItemBehaviour::None, &hand_l(*c));
    item("B", ItemBehaviour::None, &hand_l(*c));
    item("C", ItemBehaviour::None, &hand_r(*c));
    // True means the left hand; the right one keeps its item.
    c->itemHolder.ClearHand(true);
    EXPECT_EQ(children(hand_l(*c)), Names{});
    EXPECT_EQ(children(hand_r(*c)), Names{"C"});

    scene().create_object("Strap", &hand_l(*c).transform());
    item("D", ItemBehaviour::None, &hand_l(*c));
    // The strap is first and is no item, so clearing stops there and D behind it survives, while
    // the right hand is emptied.
    c->itemHolder.ClearHand();
    EXPECT_EQ(children(hand_l(*c)), (Names{"Strap", "D"}));
    EXPECT_EQ(children(hand_r(*c)), Names{});
}

TEST_F(ItemsTest, SetItemPlacesTheItemAndReplacesWhatTheHandHeld) {
    ProbeCharacter* c = character();
    Item* old = item("Old", ItemBehaviour::Single, &hand_r(*c));
    Object* floor = scene().create_object("Floor");
    floor->transform().set_position(Vec3(5, 0, 5));
    Item* torch = item("Torch", ItemBehaviour::Single, floor);
    torch->transform().set_local_scale(Vec3(3));
    Ref<Object> old_ref(&old->object());
    // False asks for the right hand. The old item is destroyed, and the torch leaves the floor and
    // loses its own offset and its scale of 3.
    c->SetItem(torch, false);
    EXPECT_FALSE(old_ref);
    EXPECT_EQ(c->HoldingItemR(), torch);
    EXPECT_EQ(torch->transform().local_position(), Vec3(0));
    EXPECT_EQ(torch->transform().local_scale(), Vec3(1));
    EXPECT_EQ(floor->transform().child_count(), 0u);

    // Already in the hand: it survives the clearing and its placement is reset.
    torch->transform().set_local_position(Vec3(0, 1, 0));
    torch->transform().set_local_rotation(euler(0, 90, 0));
    // The same item again, this time through its Transform. Clearing the hand must not destroy the
    // very item being placed.
    c->SetItem(&torch->transform(), false);
    EXPECT_EQ(c->HoldingItemR(), torch);
    EXPECT_EQ(torch->transform().local_position(), Vec3(0));
    EXPECT_EQ(torch->transform().local_rotation(), quat_identity());

    c->SetItem(static_cast<Item*>(nullptr), false);
    EXPECT_EQ(hand_r(*c).transform().child_count(), 0u) << "none empties the hand";
}

TEST_F(ItemsTest, TwoHandedItemsClearBothHandsAndGoLeft) {
    ProbeCharacter* c = character();
    item("L", ItemBehaviour::Single, &hand_l(*c));
    item("R", ItemBehaviour::Single, &hand_r(*c));
    Item* pike = item("Pike", ItemBehaviour::TwoHands);
    // Although the right hand is asked for, the two-handed rule wins: both hands are emptied and
    // the pike goes left.
    c->SetItem(pike, false);
    EXPECT_EQ(children(hand_l(*c)), Names{"Pike"});
    EXPECT_EQ(children(hand_r(*c)), Names{});
}

TEST_F(ItemsTest, SetItemWithoutHandsOrHolderDoesNothing) {
    ProbeCharacter* legs = character(hero_setting(CharacterType::_2L));
    Item* torch = item("Torch", ItemBehaviour::Single);
    legs->SetItem(torch, true);
    // A refused item is left as it was, without a parent. The weapon form of SetItem below refuses
    // in the same way.
    EXPECT_EQ(torch->transform().parent(), nullptr);
    legs->SetItem(weapon("Sword", sword_info()));
    EXPECT_EQ(hand_l(*legs).transform().child_count(), 0u);

    ProbeCharacter* c = character();
    c->itemHolder.HandRHolder = nullptr;
    c->SetItem(torch, false);
    EXPECT_EQ(torch->transform().parent(), nullptr);
}

TEST_F(ItemsTest, WeaponsTakeTheirHandRuleFromTheirWeaponBehaviour) {
    // Behaviours 3 to 5 give Single, 6 and 7 Double, 8 to 10 TwoHands. Numbers below, above or far
    // outside that range fall back to None, so an unknown value is not an error.
    const std::pair<int, ItemBehaviour> cases[] = {
        {-1, ItemBehaviour::None},    {0, ItemBehaviour::None},     {1, ItemBehaviour::None},
        {2, ItemBehaviour::None},     {3, ItemBehaviour::Single},   {4, ItemBehaviour::Single},
        {5, ItemBehaviour::Single},   {6, ItemBehaviour::Double},   {7, ItemBehaviour::Double},
        {8, ItemBehaviour::TwoHands}, {9, ItemBehaviour::TwoHands}, {10, ItemBehaviour::TwoHands},
        {11, ItemBehaviour::None},    {1000, ItemBehaviour::None}};
    Weapon* w = weapon("W", sword_info());
    // Stores a rule that most cases contradict, to show that a weapon ignores it and answers from
    // its WeaponInfo, even when that changes later.
    w->set_item("W", ItemBehaviour::TwoHands);
    for (auto [behaviour, expected] : cases) {
        w->WeaponInfo = sword_info(WeaponBehaviour(behaviour));
        EXPECT_EQ(w->ItemBehaviourID(), expected) << behaviour;
    }
}

TEST_F(ItemsTest, ADoubleWeaponPutsACopyInTheRightHand) {
    ProbeCharacter* c = character();
    Weapon* dagger = weapon("Dagger (2)", sword_info(WeaponBehaviour::Double));
    // The differing names show that the copy in the right hand is called after the item, while the
    // weapon itself goes to the left.
    dagger->set_item("Dagger", ItemBehaviour::None);
    c->SetItem(dagger);
    EXPECT_EQ(c->HoldingItemL(), dagger);
    ASSERT_NE(as_weapon(c->HoldingItemR()), nullptr);
    EXPECT_NE(c->HoldingItemR(), dagger);
    EXPECT_EQ(c->HoldingItemR()->object().name, "Dagger");
    EXPECT_EQ(anim(*c).get_float("AttackID"), 6.0f);
    EXPECT_EQ(anim(*c).get_float("MovementID"), 3.0f);
}

TEST_F(ItemsTest, ASingleWeaponKeepsOnlyAShieldOrAPlainItemInTheRightHand) {
    struct Case {
        const char* right;
        bool kept;
    };
    // Of the three, only the sword has to leave: a second weapon that is no shield cannot stay
    // beside a single one.
    for (Case k : {Case{"shield", true}, Case{"sword", false}, Case{"lamp", true}}) {
        ProbeCharacter* c = character();
        std::string right = k.right;
        if (right == "shield")
            weapon("Shield", shield_info(), &hand_r(*c));
        else if (right == "sword")
            weapon("Sword", sword_info(), &hand_r(*c));
        else
            item("Lamp", ItemBehaviour::Single, &hand_r(*c));
        c->SetItem(weapon("Axe", sword_info()));
        EXPECT_EQ(held_name(c->HoldingItemL()), "Axe");
        EXPECT_EQ(c->HoldingItemR() != nullptr, k.kept) << right;
        EXPECT_EQ(anim(*c).get_float("AttackID"), 3.0f);
        // Each round builds a new character, so the old one is taken away with all it holds.
        scene().destroy_immediate(c->object());
    }
}

TEST_F(ItemsTest, WeaponsWithoutAPairEmptyTheRightHand) {
    // Neither kind shares the hands with a shield, so even the shield that a single weapon would
    // keep is removed.
    for (WeaponBehaviour b : {WeaponBehaviour::Hand, WeaponBehaviour::TwoHands}) {
        ProbeCharacter* c = character();
        weapon("Shield", shield_info(), &hand_r(*c));
        c->SetItem(weapon("Staff", sword_info(b)));
        EXPECT_EQ(held_name(c->HoldingItemL()), "Staff");
        EXPECT_EQ(c->HoldingItemR(), nullptr);
        scene().destroy_immediate(c->object());
    }
}

TEST_F(ItemsTest, AShieldGoesRightAndDecidesAboutTheLeftHand) {
    struct Case {
        const char* left;         // what the left hand holds first
        const char* left_after;   // "" for emptied
        // The 9 works because the test writes 9 itself before it equips the shield.
        float attack_id_after;    // 9 stands for "unchanged"
        float attack_speed_after; // DefaultHand's 4 when applied
    };
    // A single sword stays and its values with it. A two-handed pike is dropped, also without
    // touching the values. With an empty left hand or a plain lamp there, DefaultHand is applied,
    // giving AttackID 1 and speed 4; the lamp stays.
    const Case cases[] = {
        {"single", "Sword", 9, 9},
        {"twohands", "", 9, 9},
        {"none", "", 1, 4},
        {"lamp", "Lamp", 1, 4},
    };
    for (const Case& k : cases) {
        ProbeCharacter* c = character();
        std::string left = k.left;
        if (left == "single")
            weapon("Sword", sword_info(), &hand_l(*c));
        if (left == "twohands")
            weapon("Pike", sword_info(WeaponBehaviour::TwoHands), &hand_l(*c));
        if (left == "lamp")
            item("Lamp", ItemBehaviour::Single, &hand_l(*c));
        // Primes AttackID and both attack speeds with 9. Neither the shield, with 7, nor
        // DefaultHand, with 4, writes that speed, so a 9 afterwards proves that nothing was
        // written.
        c->SetWeaponInfo(WeaponBehaviour::TwoHandsMagic, 0, 0, 9, 9, 0);
        c->SetItem(weapon("Shield", shield_info()));
        SCOPED_TRACE(left);
        EXPECT_EQ(held_name(c->HoldingItemR()), "Shield");
        EXPECT_EQ(held_name(c->HoldingItemL()), k.left_after);
        EXPECT_EQ(anim(*c).get_float("AttackID"), k.attack_id_after);
        EXPECT_EQ(anim(*c).get_float("AttackSpeed1"), k.attack_speed_after);
        scene().destroy_immediate(c->object());
    }
}

TEST_F(ItemsTest, EquippingNoWeaponEmptiesBothHandsAndRefusesAttacks) {
    ProbeCharacter* c = character(hero_setting(), Vec3(0), [&](Object& l, Object& r) {
        weapon("Sword", sword_info(), &l);
        weapon("Shield", shield_info(), &r);
    });
    EXPECT_TRUE(c->Attack1());
    // Ends the running attack, so that the later refusal cannot come from an attack still in
    // progress.
    c->BreakAttack();
    c->SetItem(static_cast<Weapon*>(nullptr));
    EXPECT_EQ(c->HoldingItemL(), nullptr);
    EXPECT_EQ(c->HoldingItemR(), nullptr);
    EXPECT_EQ(anim(*c).get_float("AttackID"), 0.0f);
    // Gives any waiting time left by the first attack a chance to run out; what refuses now is the
    // missing weapon.
    frames(40);
    EXPECT_FALSE(c->Attack1());
}

TEST_F(ItemsTest, CreationMovesAShieldRightAndTheFirstFrameAppliesItsOwnDescription) {
    // The shield starts in the left hand, where it does not belong, and is there before the
    // character wakes.
    ProbeCharacter* c = character(hero_setting(), Vec3(0),
                                  [&](Object& l, Object&) { weapon("Shield", shield_info(), &l); });
    EXPECT_EQ(c->HoldingItemL(), nullptr);
    EXPECT_EQ(held_name(c->HoldingItemR()), "Shield");
    EXPECT_EQ(anim(*c).get_float("AttackSpeed1"), 4.0f) << "DefaultHand at creation";
    EXPECT_EQ(anim(*c).get_float("AttackID"), 1.0f);
    // Creation used DefaultHand, with AttackID 1 and speed 4. The first frame reads the shield's
    // own description instead, which gives 3 and 7, and clears the pending flag.
    e.frame();
    EXPECT_FALSE(c->fix_pending());
    EXPECT_EQ(anim(*c).get_float("AttackSpeed1"), 7.0f) << "the shield's own, on the first frame";
    EXPECT_EQ(anim(*c).get_float("AttackID"), 3.0f);
}

TEST_F(ItemsTest, CreationEquipsAWeaponFoundInEitherHand) {
    ProbeCharacter* c = character(hero_setting(), Vec3(0),
                                  [&](Object&, Object& r) { weapon("Sword", sword_info(), &r); });
    EXPECT_EQ(held_name(c->HoldingItemL()), "Sword") << "weapon rules put it in the left hand";
    EXPECT_EQ(c->HoldingItemR(), nullptr);
    EXPECT_EQ(anim(*c).get_float("AttackID"), 3.0f);
    // Overwrites the value by hand, so that its return to 3 can only come from the first-frame
    // step. The same is done again below to show that the second frame leaves it alone.
    anim(*c).set_float("AttackID", 0.0f);
    e.frame();
    EXPECT_EQ(anim(*c).get_float("AttackID"), 3.0f) << "re-applied on the first frame";
    anim(*c).set_float("AttackID", 0.0f);
    e.frame();
    EXPECT_EQ(anim(*c).get_float("AttackID"), 0.0f) << "only once";
}

TEST_F(ItemsTest, CreationReseatsPlainItemsAndTheFirstFrameFindsNoWeapon) {
    ProbeCharacter* c = character(hero_setting(), Vec3(0), [&](Object& l, Object& r) {
        // The offset of 2 shows that creation places the item anew: it is back at zero afterwards.
        item("Lamp", ItemBehaviour::Single, &l)->transform().set_local_position(Vec3(0, 2, 0));
        item("Map", ItemBehaviour::Single, &r);
    });
    EXPECT_EQ(held_name(c->HoldingItemL()), "Lamp");
    EXPECT_EQ(held_name(c->HoldingItemR()), "Map");
    EXPECT_EQ(c->HoldingItemL()->transform().local_position(), Vec3(0));
    EXPECT_EQ(anim(*c).get_float("AttackSpeed1"), 0.0f) << "no weapon parameters at creation";
    e.frame();
    EXPECT_EQ(anim(*c).get_float("AttackID"), 0.0f);
    // With no weapon in either hand the first-frame step leaves AttackID at 0 and sets its own
    // speed of 2.4, not the 4 of DefaultHand.
    EXPECT_FLOAT_EQ(anim(*c).get_float("AttackSpeed1"), 2.4f);
    EXPECT_FALSE(c->Attack1()) << "no weapon, no attack";
}

TEST_F(ItemsTest, ACharacterWithoutHandsUsesItsDefaultHand) {
    // Without hands the equipment step skips the holders and takes both attack speeds from
    // DefaultHand at creation.
    ProbeCharacter* c = character(hero_setting(CharacterType::_4L));
    EXPECT_EQ(anim(*c).get_float("AttackSpeed1"), 4.0f);
    EXPECT_EQ(anim(*c).get_float("AttackSpeed2"), 3.0f);
    EXPECT_EQ(anim(*c).get_float("AttackID"), 0.0f) << "never written without hands";
    e.frame();
    EXPECT_TRUE(c->fix_pending()) << "the first-frame step is for characters with hands";
    // Attacking works although AttackID is still 0, so a character without hands does not need a
    // held weapon, unlike one whose hands are empty.
    EXPECT_TRUE(c->Attack1()) << "reads weapon class 1";
}
