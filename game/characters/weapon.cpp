// Weapons: their hand rule and their strike.
#include "game/characters/weapon.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"
#include "game/arena/demo_stage.h"
#include "game/arena/enemy_behaviour.h"
#include "game/characters/character_behaviour.h"
#include "game/util/number_cast.h"

namespace TarkelVoxel {

ItemBehaviour Weapon::ItemBehaviourID() const {
    // Indexed by weapon behaviour - Single: the three single kinds, the two doubles, the three
    // two-handed kinds.
    static constexpr std::array<ItemBehaviour, 8> kByBehaviour{
        ItemBehaviour::Single,   ItemBehaviour::Single,  ItemBehaviour::Single,
        ItemBehaviour::Double,   ItemBehaviour::Double,  ItemBehaviour::TwoHands,
        ItemBehaviour::TwoHands, ItemBehaviour::TwoHands};
    int index = int(WeaponInfo.WeaponBehaviour()) - int(TarkelVoxel::WeaponBehaviour::Single);
    if (index < 0 || index >= int(kByBehaviour.size()))
        return ItemBehaviour::None;
    return kByBehaviour[size_t(index)];
}

namespace {

// The attacker's capsule sizes the strike when the attacker is a character.
const engine::CharacterController* capsule_of(const engine::Transform& tf) {
    const engine::Object& o = tf.object();
    if (o.get_component<CharacterBehaviour>() == nullptr)
        return nullptr;
    return o.get_component<engine::CharacterController>();
}

} // namespace

void Weapon::OnAttack1(engine::Transform& tf) {
    float h = 1.0f, r = 0.5f;
    if (const engine::CharacterController* c = capsule_of(tf)) {
        h = c->height;
        r = c->radius;
    }
    float d = WeaponInfo.Damage(engine().random());
    MakeAttack(tf, h, r, d, false);
}

void Weapon::OnAttack2(engine::Transform& tf) {
    float h = 1.0f, r = 0.75f;
    if (const engine::CharacterController* c = capsule_of(tf)) {
        h = c->height;
        r = c->radius * 1.5f;
    }
    float d = WeaponInfo.Damage(engine().random()) * 1.5f;
    MakeAttack(tf, h, r, d, true);
}

void Weapon::MakeAttack(engine::Transform& tf, float h, float r, float d, bool muti) {
    engine::Scene& scene = tf.object().scene();
    // The box keeps the world axes; it is swept along the character's facing, its local -z.
    engine::Vec3 center = tf.position() + engine::Vec3(0.0f, h * 0.5f, 0.0f);
    engine::Vec3 half_extents(r, h, r);
    engine::Vec3 facing = -1.0f * tf.forward();
    std::vector<engine::Ref<engine::Object>> hits;
    for (const engine::SweepHit& hit : scene.physics().box_sweep_all(
             center, half_extents, engine::quat_identity(), facing, WeaponInfo.AttackRange()))
        hits.emplace_back(hit.object);

    // Held as handles: a hurt enemy may make and remove objects before the next hit is handled.
    std::vector<engine::Ref<EnemyBehaviour>> hurt;
    engine::Vec3 origin = tf.position();
    for (const engine::Ref<engine::Object>& ref : hits) {
        engine::Object* o = ref.get();
        if (o == nullptr)
            continue;
        if (auto* enemy = o->get_component<EnemyBehaviour>()) {
            bool already = std::find(hurt.begin(), hurt.end(),
                                     engine::Ref<EnemyBehaviour>(enemy)) != hurt.end();
            if (!already && (hurt.empty() || muti)) {
                hurt.emplace_back(enemy);
                enemy->Hurt(d, tf);
            }
        }
        if (o->alive())
            if (auto* body = o->get_component<engine::Rigidbody>())
                body->add_explosion_force(kExplosionForce, origin, kExplosionRadius);
    }
    DemoStage::PlaySound(truncate_to_int(engine().random().range(8.0f, 10.99f)));
}

} // namespace TarkelVoxel
