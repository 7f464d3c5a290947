// Passing the arena's on-screen buttons to whichever hero the stage has in play.
#include "game/arena/arena_pad.h"

#include "game/arena/demo_stage.h"
#include "game/characters/player_behaviour.h"

namespace TarkelVoxel {

void ArenaPad::describe(engine::ClassInfo<ArenaPad>& c) {
    using P = ArenaPad;
    c.field("stage", &P::stage).field("controls", &P::controls);
    c.op("ileribas", &P::ileribas)
        .op("ilericek", &P::ilericek)
        .op("geribas", &P::geribas)
        .op("gericek", &P::gericek)
        .op("solbas", &P::solbas)
        .op("solcek", &P::solcek)
        .op("sagbas", &P::sagbas)
        .op("sagcek", &P::sagcek)
        .op("ziplabas", &P::ziplabas)
        .op("ziplacek", &P::ziplacek)
        .op("atisbas", &P::atisbas)
        .op("atiscek", &P::atiscek)
        .op("atilbas", &P::atilbas)
        .op("atilcek", &P::atilcek)
        .op("vurbas", &P::vurbas)
        .op("vurcek", &P::vurcek);
}

PlayerBehaviour* ArenaPad::hero() const {
    const DemoStage* s = stage.get();
    engine::Object* player = s != nullptr ? s->CurrentPlayer.get() : nullptr;
    return player != nullptr ? player->get_component<PlayerBehaviour>() : nullptr;
}

void ArenaPad::update() {
    const bool in_play = hero() != nullptr;
    if (engine::Object* group = controls.get(); group != nullptr && group->active_self() != in_play)
        group->set_active(in_play);
    // A hidden button's release never comes: nothing stays held into the next match.
    if (!in_play)
        held_ = 0;
    follow_hero();
}

void ArenaPad::follow_hero() {
    PlayerBehaviour* p = hero();
    engine::Object* now = p != nullptr ? &p->object() : nullptr;
    if (now == last_hero_.get())
        return;
    last_hero_ = now;
    if (p == nullptr)
        return;
    for (Held b : {kForward, kBack, kLeft, kRight, kAttack2})
        if ((held_ & b) != 0)
            apply(*p, b, true);
}

void ArenaPad::hold(Held button, bool down) {
    held_ = down ? (held_ | button) : (held_ & ~uint32_t(button));
    follow_hero();
    if (PlayerBehaviour* p = hero())
        apply(*p, button, down);
}

void ArenaPad::apply(PlayerBehaviour& p, Held button, bool down) {
    switch (button) {
    case kForward:
        down ? p.ileribas() : p.ilericek();
        break;
    case kBack:
        down ? p.geribas() : p.gericek();
        break;
    case kLeft:
        down ? p.solbas() : p.solcek();
        break;
    case kRight:
        down ? p.sagbas() : p.sagcek();
        break;
    case kAttack2:
        down ? p.vurbas() : p.vurcek();
        break;
    }
}

void ArenaPad::ziplabas() {
    if (PlayerBehaviour* p = hero())
        p->ziplabas();
}
void ArenaPad::ziplacek() {
    if (PlayerBehaviour* p = hero())
        p->ziplacek();
}
void ArenaPad::atisbas() {
    if (PlayerBehaviour* p = hero())
        p->atisbas();
}
void ArenaPad::atiscek() {
    if (PlayerBehaviour* p = hero())
        p->atiscek();
}
void ArenaPad::atilbas() {
    if (PlayerBehaviour* p = hero())
        p->atilbas();
}
void ArenaPad::atilcek() {
    if (PlayerBehaviour* p = hero())
        p->atilcek();
}

} // namespace TarkelVoxel
