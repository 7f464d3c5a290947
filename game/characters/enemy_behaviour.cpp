// Enemies taking hits.
#include "game/characters/enemy_behaviour.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/math/vector_ops.h"
#include "game/characters/demo_stage.h"

namespace TarkelVoxel {

void EnemyBehaviour::describe(engine::ClassInfo<EnemyBehaviour>& c) {
    describe_character(c);
    c.field("BloodCube", &EnemyBehaviour::BloodCube)
        .field("RedBloodCube", &EnemyBehaviour::RedBloodCube)
        .field("RagDoll", &EnemyBehaviour::RagDoll);
}

void EnemyBehaviour::Hurt(float damage, engine::Transform& tf) {
    transform().set_local_scale(engine::Vec3(2.0f));
    // Computed in world axes but applied along the enemy's own: turned by its facing.
    engine::Vec3 away = engine::normalize_safe(transform().position() - tf.position()) * 0.2f;
    float dx = engine().random().range(-0.1f, 0.1f);
    float dz = engine().random().range(-0.1f, 0.1f);
    transform().translate(engine::Vec3(away.x + dx, 0.0f, away.z + dz));
    HP -= damage;
    if (HP <= 0.0f)
        Die(tf);
    LastHurtTime = time();
}

void EnemyBehaviour::Die(engine::Transform& tf) {
    (void)tf;
    if (!Alive)
        return;
    Alive = false;
    // Gone at the end of the frame; the caller goes on using this transform until then.
    scene().destroy(object());
    if (!DemoStage::Playing)
        return;
    DemoStage::CurrentEnemyNum -= 1;
}

} // namespace TarkelVoxel
