// The two fingerprints: placement by hand, content through the class registry's field lists.
#include "app/frame_signature.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/ads/local_ad_sdk.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/render/voxel_box.h"
#include "engine/ui/input_field.h"
#include "engine/ui/widget.h"

namespace app {

namespace {

// Folds what a frame would show into 64-bit numbers, one for placement and one for content. Both
// signatures walk the scene through for_each_drawn and feed a Hasher, where the order of the
// values counts as much as the values. Placement also mixes in object addresses, so a signature
// means something only within the running process and must not be stored. The content signature
// leans on the placement one, which has already fixed which components are there.
class Hasher {
public:
    // FNV-1a over whole words: quick, and collisions between two frames are not a worry (the
    // screen is redrawn every second anyway).
    void add(uint64_t v) { h_ = (h_ ^ v) * 0x100000001B3ull; }
    void add_matrix(const engine::Mat4& m) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                add_float(m[c][r]);
    }
    // Hashes the bits, not the number: 0.0 and -0.0 differ, which at worst costs one needless
    // redraw.
    void add_float(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        add(bits);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

// Both signatures see only the classes named here and those derived from them. A new kind of drawn
// component has to be added, or its changes would not cause a redraw.
bool is_drawn(const engine::Component& c) {
    return dynamic_cast<const engine::Widget*>(&c) != nullptr ||
           dynamic_cast<const engine::VoxelBox*>(&c) != nullptr ||
           dynamic_cast<const engine::TextMesh*>(&c) != nullptr ||
           dynamic_cast<const engine::Camera*>(&c) != nullptr ||
           dynamic_cast<const engine::Light*>(&c) != nullptr;
}

// The caret blinks twice a second while a field has the keyboard.
void add_caret(Hasher& h, const engine::Component& c, float time) {
    // Gives a number that changes every half second: 1.2 s gives 2 and 1.6 s gives 3. A field
    // without focus adds nothing.
    if (const auto* field = dynamic_cast<const engine::InputField*>(&c); field && field->focused)
        h.add(uint64_t(std::floor(std::max(time, 0.0f) * 2.0f)));
}

// False means that no signature can be made and the frame has to be drawn.
bool add_ads(Hasher& h, const engine::AdSdk& sdk) {
    const auto* local = dynamic_cast<const engine::LocalAdSdk*>(&sdk);
    if (local == nullptr)
        return true; // a real SDK draws its own views
    if (local->overlay())
        return false;
    if (auto banner = local->banner()) {
        h.add(banner->id);
        h.add(std::hash<std::string>{}(banner->unit));
    }
    return true;
}

template <typename F> void for_each_drawn(const engine::Scene& scene, F&& f) {
    for (const auto& o : scene.objects())
        for (const auto& c : o->components())
            if (!c->destroying() && is_drawn(*c))
                f(*o, *c);
}

} // namespace

std::optional<uint64_t> placement_signature(const engine::Scene& scene,
                                            const engine::ScreenSize& screen,
                                            const engine::UiHighlight& highlight, size_t limit) {
    Hasher h;
    if (!add_ads(h, scene.engine().ads()))
        return std::nullopt;
    h.add_float(screen.width);
    h.add_float(screen.height);
    for (const engine::Button* b : highlight.pressed)
        h.add(reinterpret_cast<uintptr_t>(b));
    h.add(reinterpret_cast<uintptr_t>(highlight.hovered));
    h.add(uint64_t(scene.build_index()));
    const float time = scene.engine().time();
    size_t drawn = 0;
    const engine::Object* last = nullptr;
    bool busy = false;
    for_each_drawn(scene, [&](const engine::Object& o, const engine::Component& c) {
        // With a limit of 600, the 601st component sets `busy`. The walk cannot be stopped from
        // here, so the remaining calls return at once without hashing.
        if (++drawn > limit) {
            busy = true;
            return;
        }
        // Comparing with the last object is enough, since the walk visits all of an object's
        // components in a row.
        if (&o != last) { // once per object, however many drawn components it has
            last = &o;
            h.add(reinterpret_cast<uintptr_t>(&o));
            h.add(o.active_in_hierarchy() ? 1 : 0);
            // The world matrix also changes when a parent moves, so children need no check of
            // their own.
            h.add_matrix(o.transform().world_matrix());
        }
        h.add(reinterpret_cast<uintptr_t>(&c));
        h.add(c.enabled ? 1 : 0);
        add_caret(h, c, time);
    });
    if (busy)
        return std::nullopt;
    return h.value();
}

// Hashes field values alone, without saying whose they are. That works because RedrawFilter asks
// for it only when the placement, with its component addresses, is unchanged.
uint64_t content_signature(const engine::Scene& scene) {
    Hasher h;
    for_each_drawn(scene, [&](const engine::Object&, const engine::Component& c) {
        for (const engine::FieldEntry& f : c.class_info().fields())
            h.add(std::hash<engine::Json>{}(f.save(&c)));
    });
    return h.value();
}

} // namespace app
