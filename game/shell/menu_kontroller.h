// The main menu (build index 0): shows the stored score and name, reports the score of a
// registered player, seeds the player number and current level on the first run, and runs the
// name, leaderboard and level panels, the play button and the name check against the server,
// and says so on the board when the server cannot be reached. A name that no server could be
// asked about is kept as pending: the player plays, and the name is registered once a server
// answers (menu_name_flow.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/online/request_routines.h"
#include "game/online/unreachable_notice.h"

namespace engine {
struct HttpResponse;
}

namespace game {

class menu_kontroller : public engine::Component {
public:
    engine::Ref<engine::Label> puanYazi;
    engine::Ref<engine::Object> isimpanel;
    engine::Ref<engine::Object> liderpanel;
    engine::Ref<engine::InputField> isimYazi;
    engine::Ref<engine::Label> oyuncuyz;
    engine::Ref<engine::Label> uyari_yazi;
    std::vector<std::string> gelen_sorgu;
    std::vector<engine::Ref<engine::Label>> textler;
    engine::Ref<engine::Object> bolumpanel;
    std::string kapali_ikon;
    std::string acik_ikon;
    std::string aktif_ikon;
    engine::Ref<engine::Object> bolum_ikon1, bolum_ikon2, bolum_ikon3, bolum_ikon4, bolum_ikon5;
    std::vector<std::string> gelen_veriler;
    int32_t oyundan = 0; // not a scene value: 1 once play was pressed without a registered name

    static void describe(engine::ClassInfo<menu_kontroller>& c);
    void start() override;
    void on_destroy() override { routines_.end_all(); }
    void inspect(nlohmann::json& out) const override;

    void bolumlerAc();
    void bolumlerKapat();
    void bolum1() { load_level(1); }
    void bolum2() { load_level(2); }
    void bolum3() { load_level(3); }
    void bolum4() { load_level(4); }
    void bolum5() { load_level(5); }
    void prftemizle();
    void isimGiris();
    void liderKapat();
    void liderAc();
    void isimpanelAc();
    void isimpanelKapat();
    void oynaBtn();

    // The stored key of a name kept while no server could be asked (text; empty or absent: none).
    static constexpr const char* kPendingName = "vh.pending_name";

    // Request routines: each sends at once and, except the last two, resumes with the reply.
    // A name check (and the registration that follows it) runs one at a time: another started
    // while one is under way does nothing.
    void kayit_Cek(const std::string& isimm);
    void liderkayit_Cek();
    void veriEkle(const std::string& oync);
    void veriGuncelle();

    size_t routines_waiting() const { return routines_.waiting(); }
    bool name_check_running() const { return name_check_running_; }
    // Whether the last name check or leaderboard request got no answer from the server.
    bool server_unreachable() const { return unreachable_.shown(); }

private:
    void load_level(int build_index);
    void on_name_check(const std::string& isimm, const engine::HttpResponse& reply);
    void on_board(const std::string& body);
    // How a reply's first "kayityok" went: the later ones of the same reply only show it again.
    enum class Registration { not_tried, stored, not_stored, sent };
    Registration register_name(const std::string& isimm);
    // After play: the record is added first, and the name kept only once the server confirms it.
    void add_then_register(const std::string& isimm);
    void on_record_added(const std::string& isimm, const engine::HttpResponse& reply);
    Registration store_name(const std::string& isimm);
    void show_registration(Registration registration);
    // No server answered: the name waits as pending, and play goes on.
    void keep_pending(const std::string& isimm);
    void show_refusal(const engine::HttpResponse& reply);
    void show_status(const char* text, const engine::Color& color);
    bool has_pending_name() const;
    // Shows or clears the unreachable-server notice; before the reply is handled.
    void note_answer(bool answered);

    online::RequestRoutines routines_;
    online::UnreachableNotice unreachable_;
    bool name_check_running_ = false;
    bool retrying_pending_ = false; // the check at start-up of a pending name
};

} // namespace game
