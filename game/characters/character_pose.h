// The drawn motion of a voxel character's body: each frame it turns the organ nodes from the
// animation parameters (a stride with "Speed", attack swings, a lean in a dash, a tuck in the air).
// It only writes the organ nodes' local rotations: never the parameters, never the character's own
// object, so gameplay runs the same with or without it.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"
#include "game/characters/character_body.h"

namespace engine {
class Animator;
}

namespace TarkelVoxel {

class CharacterBehaviour;

// One moment of a swing, as Euler degrees on top of the rest pose: the swinging arm, its hand and
// the body. Written for an arm on the character's left (+x); a right arm takes the mirror image.
struct SwingKey {
    engine::Vec3 arm{0.0f};
    engine::Vec3 hand{0.0f};
    engine::Vec3 body{0.0f};

    static void describe(engine::FieldList<SwingKey>& f) {
        f.field("arm", &SwingKey::arm)
            .field("hand", &SwingKey::hand)
            .field("body", &SwingKey::body);
    }
};

// A swing over one attack window: from rest to `windup` by the fraction windupEnd of the window,
// on to `strike` by strikeEnd, and back to rest at the end, so back-to-back attacks join up.
struct SwingShape {
    SwingKey windup;
    SwingKey strike;
    float windupEnd = 0.35f;
    float strikeEnd = 0.6f;

    static void describe(engine::FieldList<SwingShape>& f) {
        f.field("windup", &SwingShape::windup)
            .field("strike", &SwingShape::strike)
            .field("windupEnd", &SwingShape::windupEnd)
            .field("strikeEnd", &SwingShape::strikeEnd);
    }
};

// The run cycle, in degrees at full running speed ("Speed" 1); it scales down with the speed.
struct StrideTuning {
    float cyclesPerSecond = 2.6f; // at "Speed" 1; the phase stands still at 0
    float legSwing = 45.0f;
    float footLift = 30.0f; // the foot bends back as its leg comes forward
    float armSwing = 40.0f;
    float bodyTwist = 8.0f; // shoulders turn against the hips; the head keeps looking ahead
    float bodyLean = 8.0f;
    float tailSway = 15.0f;

    static void describe(engine::FieldList<StrideTuning>& f) {
        using S = StrideTuning;
        f.field("cyclesPerSecond", &S::cyclesPerSecond)
            .field("legSwing", &S::legSwing)
            .field("footLift", &S::footLift)
            .field("armSwing", &S::armSwing)
            .field("bodyTwist", &S::bodyTwist)
            .field("bodyLean", &S::bodyLean)
            .field("tailSway", &S::tailSway);
    }
};

// The dash: the body thrown forward, arms swept back and a little out, legs split.
struct DashTuning {
    float bodyLean = 30.0f;
    float headLift = 15.0f; // the head turns back up to look where it goes
    float armsBack = 55.0f;
    float armsOut = 15.0f; // so the arms show beside the body from behind too
    float legSplit = 30.0f;

    static void describe(engine::FieldList<DashTuning>& f) {
        f.field("bodyLean", &DashTuning::bodyLean)
            .field("headLift", &DashTuning::headLift)
            .field("armsBack", &DashTuning::armsBack)
            .field("armsOut", &DashTuning::armsOut)
            .field("legSplit", &DashTuning::legSplit);
    }
};

// Off the ground: thighs up, feet folded back, arms out for balance.
struct AirTuning {
    float legTuck = 55.0f;
    float footTuck = 70.0f;
    float armsOut = 35.0f;

    static void describe(engine::FieldList<AirTuning>& f) {
        f.field("legTuck", &AirTuning::legTuck)
            .field("footTuck", &AirTuning::footTuck)
            .field("armsOut", &AirTuning::armsOut);
    }
};

// Put it after the character's component on the same object: components update in creation
// order, so it then sees the parameters of the frame being drawn (an attack started this frame
// is posed this frame). Nothing it does feeds back into the character.
class CharacterPose : public engine::Component {
public:
    // The nodes it turns; when none is set, the character's own characterOrgan on this object.
    CharacterOrgan organ;
    StrideTuning stride;
    DashTuning dash;
    AirTuning air;
    // Attack swings: one-handed weapons use overhead (variant 0) and sideSwing (variant 1),
    // two-handed ones the same with both arms, dual wielders alternate arms overhead, and bare
    // hands alternate punches.
    SwingShape overhead = default_overhead();
    SwingShape sideSwing = default_side_swing();
    SwingShape punch = default_punch();
    float blendTime = 0.08f; // seconds for a stride, lean or tuck to come in or fade out

    static void describe(engine::ClassInfo<CharacterPose>& c) {
        c.field("organ", &CharacterPose::organ)
            .field("stride", &CharacterPose::stride)
            .field("dash", &CharacterPose::dash)
            .field("air", &CharacterPose::air)
            .field("overhead", &CharacterPose::overhead)
            .field("sideSwing", &CharacterPose::sideSwing)
            .field("punch", &CharacterPose::punch)
            .field("blendTime", &CharacterPose::blendTime);
    }

    void update() override;

    static SwingShape default_overhead();
    static SwingShape default_side_swing();
    static SwingShape default_punch();

    // Organ slots, in the record's order.
    enum Slot : size_t {
        Head,
        Body,
        ArmL,
        ArmR,
        HandL,
        HandR,
        LegL,
        LegR,
        FootL,
        FootR,
        Tail,
        Leg2L,
        Leg2R,
        Foot2L,
        Foot2R,
        SlotCount
    };
    using Offsets = std::array<engine::Vec3, SlotCount>; // Euler degrees per slot

private:
    enum class Shape { Overhead, Side, Punch };

    // Which arms an attack swings, and how.
    struct SwingPlan {
        Shape shape = Shape::Overhead;
        bool left = false;     // the arm the shape is played on
        bool both = false;     // the other arm follows it (two-handed grip)
        bool mirrored = false; // the other arm plays the shape for its own side instead
    };

    struct Bound {
        engine::Ref<engine::Object> node;
        engine::Quat rest = engine::quat_identity();
    };

    CharacterBehaviour* character() const;
    const CharacterOrgan& organs() const;
    bool bind_organs();
    void follow_attack(const engine::Animator& a);
    SwingPlan plan_swing(const engine::Animator& a) const;
    const SwingShape& shape(Shape s) const;
    bool weapon_in_left_hand() const;
    void add_stride(Offsets& o) const;
    void add_dash(Offsets& o) const;
    void add_air(Offsets& o) const;
    void add_swing(Offsets& o) const;
    void apply(const Offsets& o);

    std::array<Bound, SlotCount> bound_;
    mutable engine::Ref<CharacterBehaviour> character_;
    float stride_phase_ = 0.0f; // radians
    float stride_weight_ = 0.0f;
    float dash_weight_ = 0.0f;
    float air_weight_ = 0.0f;
    int attack_ = 0; // 1 or 2 while that attack's flag is up
    float attack_start_ = 0.0f;
    float attack_weight_ = 0.0f;
    SwingPlan swing_;
    SwingKey swing_sample_; // held while a broken-off swing fades
};

} // namespace TarkelVoxel
