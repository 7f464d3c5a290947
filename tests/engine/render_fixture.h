// A headless engine and a renderer on one offscreen GL context (Mesa's software renderer where
// there is no GPU), with helpers that place a camera, a light and boxes and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/voxel_box.h"
#include "engine/runtime/engine.h"

namespace render_testing {

using namespace engine;

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

// One offscreen GL context for a whole test suite, made current before each test; without one
// (no EGL, no software renderer) every test of the suite is skipped with the reason. A derived
// fixture's SetUp calls this one first and returns when IsSkipped().
class OffscreenContextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        context_ = GlContext::create_offscreen(64, 64, error).release();
        if (context_ == nullptr)
            skip_reason_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
        delete skip_reason_;
        skip_reason_ = nullptr;
    }
    void SetUp() override {
        if (context_ == nullptr)
            GTEST_SKIP() << "no GL context: " << *skip_reason_;
        context_->make_current();
    }

    static GlContext* context_;
    static std::string* skip_reason_;
};

inline GlContext* OffscreenContextTest::context_ = nullptr;
inline std::string* OffscreenContextTest::skip_reason_ = nullptr;

class OffscreenDrawing : public OffscreenContextTest {
protected:
    static constexpr int kWidth = 320, kHeight = 180;

    void SetUp() override {
        OffscreenContextTest::SetUp();
        if (IsSkipped())
            return;
        renderer = std::make_unique<Renderer>(GlContext::proc_loader(), context_->is_es(),
                                              engine.assets_dir(), engine.log());
    }
    void TearDown() override { renderer.reset(); }

    Object* camera_at(Vec3 position, Vec3 euler = {0, 0, 0}) {
        Object* o = engine.scene().create_object("Camera");
        o->tag = "MainCamera";
        o->transform().set_position(position);
        o->transform().set_euler_angles(euler);
        o->add_component<Camera>()->background = {0, 0, 0, 1};
        return o;
    }
    Light* light_along(Vec3 euler) {
        Object* o = engine.scene().create_object("Sun");
        o->transform().set_euler_angles(euler);
        return o->add_component<Light>();
    }
    VoxelBox* box_at(Vec3 position, Color color, Vec3 size = Vec3(1.0f)) {
        Object* o = engine.scene().create_object("Box");
        o->transform().set_position(position);
        VoxelBox* b = o->add_component<VoxelBox>();
        b->color = color;
        b->size = size;
        return b;
    }
    RgbaImage draw() {
        RgbaImage image;
        renderer->draw_to_image(engine.scene(), kWidth, kHeight, image);
        return image;
    }
    // Where a world point shows on the image, in fractions of its width and height from the
    // bottom left (as `at` takes them).
    Vec2 screen_of(Vec3 world) {
        const CameraView v =
            camera_view(find_main_camera(engine.scene()), float(kWidth) / float(kHeight));
        const Vec4 clip = v.view_projection * Vec4(world, 1.0f);
        return Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f;
    }
    static Rgb at(const RgbaImage& image, Vec2 f) { return at(image, f.x, f.y); }
    // The pixel at fractions of the width and height, from the bottom left.
    static Rgb at(const RgbaImage& image, float fx, float fy) {
        int x = std::clamp(int(fx * float(image.width)), 0, image.width - 1);
        int y = std::clamp(int((1.0f - fy) * float(image.height)), 0, image.height - 1);
        const uint8_t* p = image.at(x, y);
        return {p[0], p[1], p[2]};
    }

    Engine engine;
    std::unique_ptr<Renderer> renderer;
};

} // namespace render_testing
