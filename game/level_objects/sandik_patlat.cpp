// The chest burst. The random draws come in a fixed order: the spawn point on every contact, then
// one treasure per place in the row.
#include "game/level_objects/sandik_patlat.h"

#include <array>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/transform.h"
#include "engine/physics/contact.h"
#include "engine/runtime/engine.h"
#include "game/shell/progress.h"

namespace game {

namespace {

// Bursts a chest once, when a hammer-tagged object hits it. The contact handler draws a spawn
// point and marks the chest as spent, burst places the chest copy and plays the sound, and
// drop_treasure fills one place of the row per call. Scene references pass through required, so a
// missing one throws out of the contact handler, while a missing sound is just skipped.
constexpr int kSpawnPoints = 6;
constexpr int kTreasureKinds = 5;
constexpr int kTreasuresPerBurst = 3;

std::string position_text(const engine::Vec3& p) {
    std::ostringstream out;
    // Keeps the decimal point a dot whatever the global locale is; (1.5, 0, 2) becomes "(1.50,
    // 0.00, 2.00)".
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(2);
    out << '(' << p.x << ", " << p.y << ", " << p.z << ')';
    return out.str();
}

// A scene value the burst cannot do without; missing, it is a setup error of the scene.
engine::Object& required(const engine::Ref<engine::Object>& ref, const char* field) {
    engine::Object* o = ref.get();
    if (o == nullptr)
        throw std::runtime_error(std::string("sandik_patlat needs ") + field);
    return *o;
}

} // namespace

void sandik_patlat::describe(engine::ClassInfo<sandik_patlat>& c) {
    using S = sandik_patlat;
    c.field("sandik1", &S::sandik1)
        .field("nokta1", &S::nokta1)
        .field("nokta2", &S::nokta2)
        .field("nokta3", &S::nokta3)
        .field("nokta4", &S::nokta4)
        .field("nokta5", &S::nokta5)
        .field("nokta6", &S::nokta6)
        .field("sandikSesi", &S::sandikSesi)
        .field("hazine1", &S::hazine1)
        .field("hazine2", &S::hazine2)
        .field("hazine3", &S::hazine3)
        .field("hazine4", &S::hazine4)
        .field("hazine5", &S::hazine5)
        .field("rotationgenel", &S::rotationgenel)
        .field("klon", &S::klon);
}

void sandik_patlat::on_collision_enter(const engine::Collision& collision) {
    if (burst_)
        return;
    // Drawn before the tag test, so contacts with other objects advance the generator too; moving
    // it below would change later draws. The upper bound is exclusive, hence the + 1 to reach 6.
    int spawn_point = engine().random().range(1, kSpawnPoints + 1);
    if (collision.object == nullptr || collision.object->tag != progress::kHammerTag)
        return;
    // Set before the work, so if a missing reference throws midway, later contacts do not start a
    // second burst.
    burst_ = true;
    burst(spawn_point);
}

void sandik_patlat::burst(int spawn_point) {
    const std::array<const engine::Ref<engine::Object>*, kSpawnPoints> points = {
        &nokta1, &nokta2, &nokta3, &nokta4, &nokta5, &nokta6};
    // Both references are resolved before anything is created, so a missing chest or spawn point
    // stops the burst with no copy made.
    engine::Object& chest = required(sandik1, "sandik1");
    const engine::Transform& at =
        required(*points[size_t(spawn_point - 1)], "nokta1 to nokta6").transform();
    klon = scene().instantiate(chest, at.position(), at.rotation());
    if (engine::AudioSource* sound = sandikSesi.get())
        sound->play();
    for (int k = 1; k <= kTreasuresPerBurst; ++k)
        drop_treasure(k);
    scene().destroy(object());
}

void sandik_patlat::drop_treasure(int row_place) {
    const std::array<const engine::Ref<engine::Object>*, kTreasureKinds> treasures = {
        &hazine1, &hazine2, &hazine3, &hazine4, &hazine5};
    // Each place draws independently, so one row can hold the same treasure twice; kinds 1 to 5
    // map to indexes 0 to 4.
    int kind = engine().random().range(1, kTreasureKinds + 1);
    engine::Object& treasure = required(*treasures[size_t(kind - 1)], "hazine1 to hazine5");
    engine::Object& chest = required(sandik1, "sandik1");
    engine::Quat rotation = required(rotationgenel, "rotationgenel").transform().rotation();
    engine::Object* copy = scene().instantiate(treasure, chest.transform().position(), rotation);
    engine::Vec3 origin = chest.transform().position();
    // Row places 1, 2 and 3 shift along world x: a chest at x = 4 gets treasures at 5, 6 and 7.
    copy->transform().set_position(origin + engine::Vec3(float(row_place), 0.0f, 0.0f));
    // Logs the chest's position, not the treasure's shifted one.
    engine().log().info(position_text(origin));
}

} // namespace game
