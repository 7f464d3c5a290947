// References to the nodes of a character's voxel body: the model node and the organ node of each
// body part. Scene data only: no operation reads them, the hierarchy is built in the template.
#pragma once

#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace TarkelVoxel {

struct CharacterModel {
    engine::Ref<engine::Object> HeadModel, ArmLModel, ArmRModel, HandLModel, HandRModel, BodyModel,
        LegLModel, LegRModel, FootLModel, FootRModel, Leg2LModel, Leg2RModel, Foot2LModel,
        Foot2RModel, TailModel;

    static void describe(engine::FieldList<CharacterModel>& f) {
        using M = CharacterModel;
        f.field("HeadModel", &M::HeadModel)
            .field("ArmLModel", &M::ArmLModel)
            .field("ArmRModel", &M::ArmRModel)
            .field("HandLModel", &M::HandLModel)
            .field("HandRModel", &M::HandRModel)
            .field("BodyModel", &M::BodyModel)
            .field("LegLModel", &M::LegLModel)
            .field("LegRModel", &M::LegRModel)
            .field("FootLModel", &M::FootLModel)
            .field("FootRModel", &M::FootRModel)
            .field("Leg2LModel", &M::Leg2LModel)
            .field("Leg2RModel", &M::Leg2RModel)
            .field("Foot2LModel", &M::Foot2LModel)
            .field("Foot2RModel", &M::Foot2RModel)
            .field("TailModel", &M::TailModel);
    }
};

// Body first and Tail eleventh: the organs keep their own order.
struct CharacterOrgan {
    engine::Ref<engine::Object> Head, Body, ArmL, ArmR, HandL, HandR, LegL, LegR, FootL, FootR,
        Tail, Leg2L, Leg2R, Foot2L, Foot2R;

    static void describe(engine::FieldList<CharacterOrgan>& f) {
        using O = CharacterOrgan;
        f.field("Head", &O::Head)
            .field("Body", &O::Body)
            .field("ArmL", &O::ArmL)
            .field("ArmR", &O::ArmR)
            .field("HandL", &O::HandL)
            .field("HandR", &O::HandR)
            .field("LegL", &O::LegL)
            .field("LegR", &O::LegR)
            .field("FootL", &O::FootL)
            .field("FootR", &O::FootR)
            .field("Tail", &O::Tail)
            .field("Leg2L", &O::Leg2L)
            .field("Leg2R", &O::Leg2R)
            .field("Foot2L", &O::Foot2L)
            .field("Foot2R", &O::Foot2R);
    }
};

} // namespace TarkelVoxel
