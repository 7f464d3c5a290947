// Component classes of this subsystem, registered by name.
#include "engine/core/class_registry.h"
#include "game/game_classes.h"
#include "game/level_objects/cekic_dondur.h"
#include "game/level_objects/cibilik_sesler.h"
#include "game/level_objects/kamera_takip.h"
#include "game/level_objects/kutu.h"
#include "game/level_objects/puan_yaz.h"
#include "game/level_objects/puan_yazi2.h"
#include "game/level_objects/puan_yazi3.h"
#include "game/level_objects/puan_yazi4.h"
#include "game/level_objects/puan_yazi5.h"
#include "game/level_objects/puanal.h"
#include "game/level_objects/rotator.h"
#include "game/level_objects/sandik.h"
#include "game/level_objects/sandik_olustur.h"
#include "game/level_objects/sandik_patlat.h"
#include "game/level_objects/wheel_controller.h"

namespace game {

// Binds each component class of this folder to a string name in the registry. The strings repeat
// the class spellings, but nothing ties the two together: renaming a class leaves its string as it
// was, and scenes that use the old name depend on that.
void register_level_object_classes(engine::ClassRegistry& registry) {
    registry.add<puanal>("puanal");
    registry.add<puan_yazi2>("puan_yazi2");
    registry.add<puan_yazi3>("puan_yazi3");
    registry.add<puan_yazi4>("puan_yazi4");
    registry.add<puan_yazi5>("puan_yazi5");
    // Not one of the numbered pickups above: this class picks its amount by the touched object's
    // name, while they pass a fixed amount to TagPickup.
    registry.add<puan_yaz>("puan_yaz");
    registry.add<cibilik_sesler>("cibilik_sesler");
    registry.add<sandik_patlat>("sandik_patlat");
    registry.add<kutu>("kutu");
    registry.add<cekic_dondur>("cekic_dondur");
    // This class and sandikOlustur add no behaviour; their entries keep the names known to the
    // registry.
    registry.add<sandik>("sandik");
    registry.add<sandikOlustur>("sandikOlustur");
    registry.add<kameraTakip>("kameraTakip");
    registry.add<Rotator>("Rotator");
    registry.add<WheelController>("WheelController");
}

} // namespace game
