// Attachment points of a character's body for held items. A hand holds the item that is its
// holder's first child; clearing a hand destroys the items found there.
#pragma once

#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace TarkelVoxel {

struct ItemHolder {
    engine::Ref<engine::Object> HeadHolder, ArmLHolder, ArmRHolder, HandLHolder, HandRHolder,
        BodyHolder, LegLHolder, LegRHolder, FootLHolder, FootRHolder, Leg2LHolder, Leg2RHolder,
        Foot2LHolder, Foot2RHolder, TailHolder;

    static void describe(engine::FieldList<ItemHolder>& f) {
        using H = ItemHolder;
        f.field("HeadHolder", &H::HeadHolder)
            .field("ArmLHolder", &H::ArmLHolder)
            .field("ArmRHolder", &H::ArmRHolder)
            .field("HandLHolder", &H::HandLHolder)
            .field("HandRHolder", &H::HandRHolder)
            .field("BodyHolder", &H::BodyHolder)
            .field("LegLHolder", &H::LegLHolder)
            .field("LegRHolder", &H::LegRHolder)
            .field("FootLHolder", &H::FootLHolder)
            .field("FootRHolder", &H::FootRHolder)
            .field("Leg2LHolder", &H::Leg2LHolder)
            .field("Leg2RHolder", &H::Leg2RHolder)
            .field("Foot2LHolder", &H::Foot2LHolder)
            .field("Foot2RHolder", &H::Foot2RHolder)
            .field("TailHolder", &H::TailHolder);
    }

    // Each removes, as many times as the holder had children, the then-first child if it is an
    // item; a first child that is not an item stops the clearing. An unset holder is left alone.
    void ClearHandL() const;
    void ClearHandR() const;
    void ClearHand(bool left) const;
    void ClearHand() const;
};

} // namespace TarkelVoxel
