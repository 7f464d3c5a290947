// The drawing benchmarks' grid: a camera, a sun, `boxes` voxel boxes stacked 50 wide and 5 deep,
// and a row of 20 labelled buttons. bench_render_frame and bench_render_scenes draw the same one.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/voxel_box.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace bench {

// The drawing benchmarks' view: a main camera up and behind, looking down on the origin, and a sun.
inline void add_bench_camera_and_sun(engine::Scene& scene) {
    engine::Object* cam = scene.create_object("Camera");
    cam->tag = "MainCamera";
    cam->transform().set_position({0, 25, -70});
    cam->transform().set_euler_angles({20, 0, 0});
    cam->add_component<engine::Camera>();
    scene.create_object("Sun")->add_component<engine::Light>();
}

inline void build_box_grid(engine::Scene& scene, int boxes) {
    add_bench_camera_and_sun(scene);
    for (int i = 0; i < boxes; ++i) {
        engine::Object* o = scene.create_object("Box");
        o->transform().set_position({float(i % 50) - 25.0f, float(i / 250), float(i / 50 % 5)});
        o->add_component<engine::VoxelBox>()->color = {0.8f, 0.5f, 0.2f, 1.0f};
    }
    for (int i = 0; i < 20; ++i) {
        engine::Object* o = scene.create_object("Button");
        auto* image = o->add_component<engine::Image>();
        image->sprite = "button";
        image->anchor = {0.1f + 0.04f * float(i), 0.1f};
        auto* label = o->add_component<engine::Label>();
        label->text = "BUTON " + std::to_string(i);
        label->anchor = image->anchor;
    }
}

} // namespace bench
