// The fingerprint: scene fields through the class registry's own field lists, so a field a
// drawn class gains later is covered without a change here.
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

class Hasher {
public:
    void add(uint64_t v) { h_ = (h_ ^ v) * 0x100000001B3ull; }
    void add_bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            add(b[i]);
    }
    void add_float(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        add(bits);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

bool is_drawn(const engine::Component& c) {
    return dynamic_cast<const engine::Widget*>(&c) != nullptr ||
           dynamic_cast<const engine::VoxelBox*>(&c) != nullptr ||
           dynamic_cast<const engine::TextMesh*>(&c) != nullptr ||
           dynamic_cast<const engine::Camera*>(&c) != nullptr ||
           dynamic_cast<const engine::Light*>(&c) != nullptr;
}

void add_fields(Hasher& h, const engine::Component& c) {
    h.add(std::hash<std::string>{}(c.class_info().name()));
    h.add(c.enabled ? 1 : 0);
    for (const engine::FieldEntry& f : c.class_info().fields())
        h.add(std::hash<engine::Json>{}(f.save(&c)));
}

// The caret blinks twice a second while a field has the keyboard.
void add_caret(Hasher& h, const engine::Component& c, float time) {
    if (const auto* field = dynamic_cast<const engine::InputField*>(&c); field && field->focused)
        h.add(uint64_t(std::floor(std::max(time, 0.0f) * 2.0f)));
}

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

} // namespace

std::optional<uint64_t> frame_signature(const engine::Scene& scene,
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
    for (const auto& o : scene.objects()) {
        bool matrix_added = false;
        for (const auto& c : o->components()) {
            if (c->destroying() || !is_drawn(*c))
                continue;
            if (++drawn > limit)
                return std::nullopt;
            if (!matrix_added) {
                matrix_added = true;
                h.add(reinterpret_cast<uintptr_t>(o.get()));
                h.add(o->active_in_hierarchy() ? 1 : 0);
                const engine::Mat4 m = o->transform().world_matrix();
                h.add_bytes(&m, sizeof m);
            }
            add_fields(h, *c);
            add_caret(h, *c, time);
        }
    }
    return h.value();
}

} // namespace app
