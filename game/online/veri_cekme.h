// The score service's test console (build index 8): fetches the leaderboard into a column of
// labels when it starts, and sends a fixed score update or record addition for test names.
// It never touches the stored settings.
#pragma once

#include <string>
#include <vector>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/online/request_routines.h"

namespace game {

class veriCekme : public engine::Component {
public:
    // Every piece of the last leaderboard reply, the one after the last ";" included.
    std::vector<std::string> gelen_veriler = std::vector<std::string>(16);
    std::vector<engine::Ref<engine::Label>> textler;

    static void describe(engine::ClassInfo<veriCekme>& c);
    void start() override { kayit_Cek(); }
    void on_destroy() override { routines_.end_all(); }
    void inspect(nlohmann::json& out) const override;

    void kayitTest() { veriGuncelle(); }
    void ekleTest() { veriEkle(); }

private:
    void kayit_Cek();
    void veriGuncelle();
    void veriEkle();
    void on_board(const std::string& body);

    online::RequestRoutines routines_;
};

} // namespace game
