// The main menu's start-up, panels, play button and the replies of its name check and
// leaderboard. A missing scene reference ends the operation that needed it, with a logged error.
#include "game/shell/menu_kontroller.h"

#include <nlohmann/json.hpp>

#include "engine/math/number_text.h"
#include "engine/net/http_client.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "game/online/player_requests.h"
#include "game/online/required_ref.h"
#include "game/online/score_forms.h"
#include "game/shell/level_icons.h"
#include "game/shell/progress.h"
#include "protocol/commands.h"
#include "protocol/reply.h"

namespace game {

namespace {

using online::required;

void show(engine::Object& panel, bool shown) {
    panel.set_active(shown);
}

} // namespace

void menu_kontroller::describe(engine::ClassInfo<menu_kontroller>& c) {
    c.field("puanYazi", &menu_kontroller::puanYazi)
        .field("isimpanel", &menu_kontroller::isimpanel)
        .field("liderpanel", &menu_kontroller::liderpanel)
        .field("isimYazi", &menu_kontroller::isimYazi)
        .field("oyuncuyz", &menu_kontroller::oyuncuyz)
        .field("uyari_yazi", &menu_kontroller::uyari_yazi)
        .field("gelen_sorgu", &menu_kontroller::gelen_sorgu)
        .field("textler", &menu_kontroller::textler)
        .field("bolumpanel", &menu_kontroller::bolumpanel)
        .field("kapali_ikon", &menu_kontroller::kapali_ikon)
        .field("acik_ikon", &menu_kontroller::acik_ikon)
        .field("aktif_ikon", &menu_kontroller::aktif_ikon)
        .field("bolum_ikon1", &menu_kontroller::bolum_ikon1)
        .field("bolum_ikon2", &menu_kontroller::bolum_ikon2)
        .field("bolum_ikon3", &menu_kontroller::bolum_ikon3)
        .field("bolum_ikon4", &menu_kontroller::bolum_ikon4)
        .field("bolum_ikon5", &menu_kontroller::bolum_ikon5)
        .field("gelen_veriler", &menu_kontroller::gelen_veriler);
    c.op("bolumlerAc", &menu_kontroller::bolumlerAc)
        .op("bolumlerKapat", &menu_kontroller::bolumlerKapat)
        .op("bolum1", &menu_kontroller::bolum1)
        .op("bolum2", &menu_kontroller::bolum2)
        .op("bolum3", &menu_kontroller::bolum3)
        .op("bolum4", &menu_kontroller::bolum4)
        .op("bolum5", &menu_kontroller::bolum5)
        .op("prftemizle", &menu_kontroller::prftemizle)
        .op("isimGiris", &menu_kontroller::isimGiris)
        .op("liderKapat", &menu_kontroller::liderKapat)
        .op("liderAc", &menu_kontroller::liderAc)
        .op("isimpanelAc", &menu_kontroller::isimpanelAc)
        .op("isimpanelKapat", &menu_kontroller::isimpanelKapat)
        .op("oynaBtn", &menu_kontroller::oynaBtn);
}

void menu_kontroller::start() {
    engine::SettingsStore& store = engine().store();
    required(puanYazi, "menu_kontroller.puanYazi").text =
        store.has(progress::kScore) ? std::to_string(store.get_int(progress::kScore)) : "0";
    engine::Label& name_label = required(oyuncuyz, "menu_kontroller.oyuncuyz");
    if (store.has(progress::kPlayerName)) {
        name_label.text = store.get_text(progress::kPlayerName);
        veriGuncelle();
    } else {
        name_label.text.clear();
    }
    if (!store.has(progress::kPlayerId))
        store.set_int(progress::kPlayerId, engine().random().range(0, progress::kPlayerIdLimit));
    if (!store.has(progress::kCurrentLevel))
        store.set_int(progress::kCurrentLevel, progress::kFirstLevel);
    // A name kept while no server answered is asked about again now.
    if (!store.has(progress::kPlayerName) && has_pending_name()) {
        name_label.text = store.get_text(kPendingName);
        retrying_pending_ = true;
        kayit_Cek(store.get_text(kPendingName));
    }
}

void menu_kontroller::inspect(nlohmann::json& out) const {
    out["oyundan"] = oyundan;
    out["gelen_sorgu"] = gelen_sorgu;
    out["gelen_veriler"] = gelen_veriler;
    out["routines_waiting"] = routines_.waiting();
    out["server_unreachable"] = unreachable_.shown();
    out["name_check_running"] = name_check_running_;
}

// The icons are repainted on each opening, before the panel is shown, so they follow the level
// stored at that moment.
void menu_kontroller::bolumlerAc() {
    paint_level_icons(engine().store().get_int(progress::kCurrentLevel),
                      {bolum_ikon1, bolum_ikon2, bolum_ikon3, bolum_ikon4, bolum_ikon5},
                      {kapali_ikon, acik_ikon, aktif_ikon});
    show(required(bolumpanel, "menu_kontroller.bolumpanel"), true);
}

void menu_kontroller::bolumlerKapat() {
    show(required(bolumpanel, "menu_kontroller.bolumpanel"), false);
}

// Level numbers equal build indices, so bolum1 to bolum5 pass their own number straight through.
void menu_kontroller::load_level(int build_index) {
    engine().load_scene(build_index);
}

// Clears nothing itself, whatever the name suggests: it only opens the settings scene.
void menu_kontroller::prftemizle() {
    engine().load_scene(progress::kSettingsScene);
}

void menu_kontroller::isimGiris() {
    // The name as it reads: spaces typed around it are not part of it (the server folds them too).
    kayit_Cek(
        std::string(engine::trim_blanks(required(isimYazi, "menu_kontroller.isimYazi").text)));
}

void menu_kontroller::liderKapat() {
    show(required(liderpanel, "menu_kontroller.liderpanel"), false);
}

// The panel opens without waiting for the reply. on_board fills the rows when the answer arrives;
// until then they keep the text they had.
void menu_kontroller::liderAc() {
    liderkayit_Cek();
    show(required(liderpanel, "menu_kontroller.liderpanel"), true);
}

// A registered name is put into the input field before the panel opens; without one the field is
// left as it is.
void menu_kontroller::isimpanelAc() {
    const engine::SettingsStore& store = engine().store();
    if (store.has(progress::kPlayerName))
        required(isimYazi, "menu_kontroller.isimYazi").text = store.get_text(progress::kPlayerName);
    show(required(isimpanel, "menu_kontroller.isimpanel"), true);
}

void menu_kontroller::isimpanelKapat() {
    show(required(isimpanel, "menu_kontroller.isimpanel"), false);
}

void menu_kontroller::oynaBtn() {
    const engine::SettingsStore& store = engine().store();
    if (store.has(progress::kPlayerName)) {
        veriEkle(store.get_text(progress::kPlayerName));
        show(required(isimpanel, "menu_kontroller.isimpanel"), false);
        engine().load_scene(store.get_int(progress::kCurrentLevel));
    } else if (has_pending_name()) {
        // Offline with a name: play on; it is registered when a server answers.
        engine().load_scene(store.get_int(progress::kCurrentLevel));
    } else {
        show(required(isimpanel, "menu_kontroller.isimpanel"), true);
        oyundan = 1;
    }
}

void menu_kontroller::liderkayit_Cek() {
    routines_.start_checked(*this, "liderkayit_Cek", online::board_form(),
                            [this](const engine::HttpResponse& reply) {
                                note_answer(reply.ok);
                                on_board(reply.body);
                            });
}

// Name checks come through here as well as board requests, so a failed name check also puts the
// notice into the leaderboard labels, and the next answered request of either kind clears it.
void menu_kontroller::note_answer(bool answered) {
    if (answered)
        unreachable_.clear(textler);
    else
        unreachable_.show(textler);
}

void menu_kontroller::veriEkle(const std::string& oync) {
    online::start_add_record(*this, routines_, oync);
}

void menu_kontroller::veriGuncelle() {
    online::start_score_update(*this, routines_);
}

void menu_kontroller::on_board(const std::string& body) {
    gelen_veriler = protocol::cut_reply(body);
    // Pieces go to labels one to one, so the order of textler must follow the order of the reply.
    // The last piece is left out and surplus pieces are dropped: 4 pieces with 10 labels write
    // rows 0 to 2, and the other rows keep their text. A missing label ends the fill there, with
    // the earlier rows already written; the index in the message tells which one it was.
    for (size_t k = 0; k + 1 < gelen_veriler.size() && k < textler.size(); ++k)
        required(textler[k], "menu_kontroller.textler[" + std::to_string(k) + "]").text =
            gelen_veriler[k];
}

} // namespace game
