// Level select without a panel: paints the five level icons once, when the scene starts.
#pragma once

#include <string>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class bolumac : public engine::Component {
public:
    std::string kapali_ikon;
    std::string acik_ikon;
    std::string aktif_ikon;
    engine::Ref<engine::Object> bolum_ikon1, bolum_ikon2, bolum_ikon3, bolum_ikon4, bolum_ikon5;

    static void describe(engine::ClassInfo<bolumac>& c);
    void start() override;
};

} // namespace game
