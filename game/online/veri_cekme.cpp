/*
 * Fetches the leaderboard when the component starts, cuts the reply into pieces and writes them
 * into the labels; two operations send fixed test records. All requests wait in `routines_`, which
 * is emptied on destruction, so the board callback's captured `this` is never used after that.
 */
#include "game/online/veri_cekme.h"

#include <nlohmann/json.hpp>

#include "game/online/required_ref.h"
#include "game/online/score_forms.h"
#include "protocol/reply.h"

namespace game {

namespace {

// The console's test players; it sends no player number.
const char* const kUpdateName = "zuvanko";
const int32_t kUpdateScore = 2000;
const char* const kAddName = "zuvankow";
const int32_t kAddScore = 1;

} // namespace

void veriCekme::describe(engine::ClassInfo<veriCekme>& c) {
    c.field("gelen_veriler", &veriCekme::gelen_veriler).field("textler", &veriCekme::textler);
    c.op("kayitTest", &veriCekme::kayitTest).op("ekleTest", &veriCekme::ekleTest);
}

void veriCekme::inspect(nlohmann::json& out) const {
    out["gelen_veriler"] = gelen_veriler;
    out["routines_waiting"] = routines_.waiting();
}

void veriCekme::kayit_Cek() {
    routines_.start(*this, "kayit_Cek", online::board_form(),
                    [this](const std::string& body) { on_board(body); });
}

void veriCekme::veriGuncelle() {
    routines_.start(*this, "veriGuncelle",
                    online::score_update_form(kUpdateScore, kUpdateName, std::nullopt));
}

void veriCekme::veriEkle() {
    routines_.start(*this, "veriEkle", online::add_record_form(kAddScore, kAddName, std::nullopt));
}

void veriCekme::on_board(const std::string& body) {
    gelen_veriler = protocol::cut_reply(body);
    // The piece after the last ";" is kept but not shown: "a;b;" gives "a", "b" and "", and fills
    // two labels. Writing `k + 1 < size()` avoids the unsigned wrap that `size() - 1` would have
    // on an empty list. An unset label throws, so the rows after it keep their old text.
    for (size_t k = 0; k + 1 < gelen_veriler.size() && k < textler.size(); ++k)
        online::required(textler[k], "veriCekme.textler[" + std::to_string(k) + "]").text =
            gelen_veriler[k];
}

} // namespace game
