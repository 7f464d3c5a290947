// A headless engine with the game's classes, and helpers that build voxel characters, items,
// weapons, ground and a main camera in code.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/assets/template_store.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "game/arena/enemy_behaviour.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/item.h"
#include "game/characters/player_behaviour.h"
#include "game/characters/weapon.h"
#include "game/game_classes.h"

namespace characters_testing {

using namespace engine;
using namespace TarkelVoxel;

// A character whose protected state tests may read and set.
class ProbeCharacter : public CharacterBehaviour {
public:
    static void describe(ClassInfo<ProbeCharacter>& c) { describe_character(c); }

    using CharacterBehaviour::AniAttackRandom;
    using CharacterBehaviour::AniWeaponBehaviourID;
    using CharacterBehaviour::SetWeaponInfo;
    float logic_speed1() const { return LogicAttackSpeed1; }
    float logic_speed2() const { return LogicAttackSpeed2; }
    float next_attack_time() const { return NextAttackTime; }
    float next_dash_time() const { return NextDashTime; }
    int32_t jump_count() const { return CurrentJumpCount; }
    int32_t prev_variant() const { return PrevAniAttackRandom; }
    // True until the first-frame step has re-applied the equipment's animator values. It stays
    // true for a character without hands, which skips that step.
    bool fix_pending() const { return FixAniParamFlag; }
    void set_aim_velocity(const Vec3& v) { AimVelocity = v; }
};

// The playground hero's numbers.
inline BehaviourSetting hero_setting(CharacterType type = CharacterType::_2L2H) {
    BehaviourSetting s;
    s.characterType = type;
    s.RunSpeed = 5.0f;
    s.WalkSpeed = 2.0f;
    s.JumpPower = 10;
    s.JumpCount = 2;
    s.DashSpeed = 20.0f;
    s.DashDistance = 4.0f;
    s.DashGap = 0.5f;
    s.DefaultHand.Default();
    return s;
}

inline WeaponInfo sword_info(WeaponBehaviour behaviour = WeaponBehaviour::Single) {
    return WeaponInfo::Make(WeaponType::Sword, behaviour, 10.0f, 10.0f, 3.0f, 2.0f, 1.5f);
}

// Its figures differ from the sword's and from DefaultHand's, so a test can tell whose were
// applied: the 7 arrives in the animator as AttackSpeed1, where DefaultHand would give 4.
inline WeaponInfo shield_info() {
    return WeaponInfo::Make(WeaponType::Shield, WeaponBehaviour::Single, 1.0f, 1.0f, 7.0f, 6.0f,
                            0.5f);
}

// Each test gets its own engine and scene. Objects are put together inside a batch where a
// component needs its fields before it wakes; the helpers return raw pointers to objects that the
// scene owns.
class CharacterTest : public ::testing::Test {
protected:
    // The classes must be known to the engine before a test builds objects from them, hence the
    // constructor.
    CharacterTest() {
        game::register_game_classes(e.classes());
        e.classes().add<ProbeCharacter>("ProbeCharacter");
    }

    Scene& scene() { return e.scene(); }

    // A body with a left and a right hand holder. `dress` runs before the character wakes, so
    // items it puts in the holders are there for the equipment step at creation.
    template <typename C = ProbeCharacter>
    C* character(const BehaviourSetting& setting = hero_setting(), const Vec3& feet = Vec3(0.0f),
                 const std::function<void(Object& hand_l, Object& hand_r)>& dress = {}) {
        return character_in<C>(scene(), scene().create_object("Hero"), setting, feet, dress);
    }

    // The same, built on `root` in `where` (the live scene, or the template store's).
    template <typename C = ProbeCharacter>
    C* character_in(Scene& where, Object* root, const BehaviourSetting& setting = hero_setting(),
                    const Vec3& feet = Vec3(0.0f),
                    const std::function<void(Object& hand_l, Object& hand_r)>& dress = {}) {
        where.begin_batch();
        root->transform().set_position(feet);
        Object* hl = where.create_object("HandLHolder", &root->transform());
        Object* hr = where.create_object("HandRHolder", &root->transform());
        if (dress)
            dress(*hl, *hr);
        // The component is added before its setting and holders are filled in. The open batch
        // holds back its waking until end_batch, so the equipment step sees the holders and
        // whatever `dress` put there. Without the batch it would wake with both hands unset.
        C* c = root->add_component<C>();
        c->behaviourSetting = setting;
        c->itemHolder.HandLHolder = hl;
        c->itemHolder.HandRHolder = hr;
        // Decided at compile time, because only enemy classes have the blood and ragdoll fields.
        // It must also come before the batch ends, so that the enemy wakes with its templates.
        if constexpr (std::is_base_of_v<EnemyBehaviour, C>)
            give_remains(*c);
        where.end_batch();
        return c;
    }

    // Blood cube and ragdoll templates for an enemy, in the template store.
    void give_remains(EnemyBehaviour& enemy) {
        // The three templates are made together for the first enemy and then shared by the later
        // ones of the same test, so testing one reference is enough.
        if (!blood_template_) {
            blood_template_ = remains_template("BloodTemplate", Vec3(0.2f));
            red_template_ = remains_template("RedBloodTemplate", Vec3(0.2f));
            ragdoll_template_ = remains_template("RagDollTemplate", Vec3(1.0f, 2.0f, 0.5f));
        }
        enemy.BloodCube = blood_template_.get();
        enemy.RedBloodCube = red_template_.get();
        enemy.RagDoll = ragdoll_template_.get();
    }

    Object* remains_template(const std::string& name, const Vec3& size) {
        Object& o = e.templates().create(name);
        // Created in the template store and not in the live scene, so a template is not counted
        // among the cubes and ragdolls a test looks for. Copies get its collider and its light
        // body.
        o.add_component<BoxCollider>()->size = size;
        o.add_component<Rigidbody>()->mass = 0.1f;
        return &o;
    }

    Object& hand_l(const CharacterBehaviour& c) { return *c.itemHolder.HandLHolder; }
    Object& hand_r(const CharacterBehaviour& c) { return *c.itemHolder.HandRHolder; }

    Weapon* weapon(const std::string& name, const WeaponInfo& info, Object* parent = nullptr) {
        scene().begin_batch();
        Object* o = scene().create_object(name, parent ? &parent->transform() : nullptr);
        auto* w = o->add_component<Weapon>();
        // Filled in while the batch is open, so the weapon wakes with its description in place.
        // The hand rule passed below is only a placeholder, since a weapon works out its own from
        // its behaviour.
        w->WeaponInfo = info;
        w->set_item(name, ItemBehaviour::None);
        scene().end_batch();
        return w;
    }

    // Object and item get the same name here. A test that needs them to differ calls set_item
    // again afterwards.
    Item* item(const std::string& name, ItemBehaviour behaviour, Object* parent = nullptr) {
        Object* o = scene().create_object(name, parent ? &parent->transform() : nullptr);
        auto* i = o->add_component<Item>();
        i->set_item(name, behaviour);
        return i;
    }

    // The first item-holding child's name, or "" for an empty hand.
    static std::string held_name(const Item* i) { return i ? i->object().name : ""; }

    // The fixture adds no Animator, so the character must have brought one along; the result is
    // dereferenced at once.
    Animator& anim(const CharacterBehaviour& c) { return *c.object().get_component<Animator>(); }

    // Static ground whose top is at y = 0.
    Object* ground(float extent = 100.0f) {
        Object* o = scene().create_object("Ground");
        // The box is 1 high and centred at -0.5, so it spans -1 to 0 and feet at y = 0 touch its
        // top.
        o->transform().set_position(Vec3(0.0f, -0.5f, 0.0f));
        o->add_component<BoxCollider>()->size = Vec3(extent, 1.0f, extent);
        return o;
    }

    Object* loose_box(const std::string& name, const Vec3& position, float mass = 1.0f) {
        Object* o = scene().create_object(name);
        o->transform().set_position(position);
        o->add_component<BoxCollider>()->size = Vec3(1.0f);
        o->add_component<Rigidbody>()->mass = mass;
        return o;
    }

    Object* main_camera(const Vec3& position, const Vec3& euler_deg) {
        Object* o = scene().create_object("Main Camera");
        // Both the tag and the name are set: the tag marks it as the main camera, and tests look
        // it up by name.
        o->tag = "MainCamera";
        o->transform().set_position(position);
        o->transform().set_rotation(euler(euler_deg));
        o->add_component<Camera>();
        return o;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame();
    }

    Engine e;
    // Declared after the engine, so these references are destroyed first, while the engine that
    // holds the templates still exists.
    Ref<Object> blood_template_, red_template_, ragdoll_template_;
};

} // namespace characters_testing
