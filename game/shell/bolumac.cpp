// Level select painted once from the stored current level.
#include "game/shell/bolumac.h"

#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "game/shell/level_icons.h"
#include "game/shell/progress.h"

namespace game {

// The three sprite names and five icon references are filled from outside through these fields;
// nothing in this class assigns them.
void bolumac::describe(engine::ClassInfo<bolumac>& c) {
    c.field("kapali_ikon", &bolumac::kapali_ikon)
        .field("acik_ikon", &bolumac::acik_ikon)
        .field("aktif_ikon", &bolumac::aktif_ikon)
        .field("bolum_ikon1", &bolumac::bolum_ikon1)
        .field("bolum_ikon2", &bolumac::bolum_ikon2)
        .field("bolum_ikon3", &bolumac::bolum_ikon3)
        .field("bolum_ikon4", &bolumac::bolum_ikon4)
        .field("bolum_ikon5", &bolumac::bolum_ikon5);
}

void bolumac::start() {
    // The lists are positional: icon n stands for level n, and the sprites go in as locked, open,
    // current. Swapping two entries would still compile and paint the wrong picture.
    paint_level_icons(engine().store().get_int(progress::kCurrentLevel),
                      {bolum_ikon1, bolum_ikon2, bolum_ikon3, bolum_ikon4, bolum_ikon5},
                      {kapali_ikon, acik_ikon, aktif_ikon});
}

} // namespace game
