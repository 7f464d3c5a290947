// The F3 overlay: its figures, the bodies it counts, and that it draws over the frame.
#include <gtest/gtest.h>

#include "app/debug_overlay.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"

TEST(DebugOverlay, TextShowsEveryFigure) {
    app::OverlayFigures f;
    // The times are rounded to one decimal, not cut off: 16.66 becomes 16.7, while 2.04 becomes
    // 2.0.
    f.frame_ms_average = 16.66;
    f.frame_ms_worst = 33.4;
    f.work_ms_average = 2.04;
    f.frames = 59;
    f.draw_calls = 17;
    f.bodies = 12;
    f.controllers = 3;
    EXPECT_EQ(app::overlay_text(f), "frame 16.7 ms avg, 33.4 worst (59/s)\nwork 2.0 ms avg\n"
                                    "draw calls 17\nbodies 12, controllers 3");
}

TEST(DebugOverlay, CountsBodiesAndControllersActiveOrNot) {
    engine::Engine e;
    // Three bodies, the last on an inactive object, which must be counted all the same.
    for (int i = 0; i < 3; ++i) {
        engine::Object* o = e.scene().create_object("Crate");
        o->add_component<engine::BoxCollider>();
        o->add_component<engine::Rigidbody>();
        if (i == 2)
            o->set_active(false);
    }
    e.scene().create_object("Wall")->add_component<engine::BoxCollider>(); // static: no body
    e.scene().create_object("Player")->add_component<engine::CharacterController>();
    engine::Object* gone = e.scene().create_object("Gone");
    gone->add_component<engine::Rigidbody>();
    size_t bodies = 0, controllers = 0;
    app::count_bodies(e.scene(), bodies, controllers);
    // The three crates and "Gone"; the wall has a collider but no Rigidbody and adds nothing.
    EXPECT_EQ(bodies, 4u);
    e.scene().destroy(*gone);
    e.frame(); // gone at the frame's end
    // The same two variables go in again with their old values. The result must be 3 and not 4 +
    // 3, so the function has to set its outputs and not add to them.
    app::count_bodies(e.scene(), bodies, controllers);
    EXPECT_EQ(bodies, 3u);
    EXPECT_EQ(controllers, 1u);
}

TEST(DebugOverlay, DrawsADarkPanelWithTextInTheTopLeftOverTheFrame) {
    std::string error;
    auto context = engine::GlContext::create_offscreen(640, 360, error);
    // A machine without OpenGL skips the test instead of failing it.
    if (!context)
        GTEST_SKIP() << "no GL context: " << error;
    engine::Engine e;
    e.log().set_sink([](engine::LogLevel, std::string_view) {});
    // A white screen-wide image, so the panel shows against it.
    auto* back = e.scene().create_object("Back")->add_component<engine::Image>();
    // Centred on the screen and far larger than the 640 x 360 target, so it covers every pixel.
    back->anchor = {0.5f, 0.5f};
    back->size = {4000, 4000};
    engine::Renderer renderer(engine::GlContext::proc_loader(), context->is_es(), e.assets_dir(),
                              e.log());
    // The overlay takes its font from the renderer, which is declared first and is therefore
    // destroyed after the overlay.
    app::DebugOverlay overlay(engine::GlContext::proc_loader(), context->is_es(), renderer.font());
    engine::GlApi gl;
    ASSERT_TRUE(engine::load_gl_api(gl, engine::GlContext::proc_loader(), error)) << error;
    engine::RgbaImage image;
    {
        engine::RenderTarget target(gl, 640, 360);
        target.bind();
        renderer.draw(e.scene(), 640, 360);
        // Has to follow the scene: drawn first, the panel would disappear under the white image.
        overlay.draw("frame 16.7 ms\nMMMMMMMM", 640, 360);
        // Copies the pixels out while the target still exists; it is gone at the closing brace,
        // and the checks below work on the copy.
        target.read(image);
    }
    // The mean of red, green and blue, from 0 to 255. The first value is widened to int so that
    // the sum cannot overflow a byte.
    auto brightness = [&](int x, int y) {
        const uint8_t* p = image.at(x, y);
        return (int(p[0]) + p[1] + p[2]) / 3;
    };
    // A point near the bottom right, well away from the panel.
    EXPECT_GT(brightness(600, 300), 200) << "the frame under it is untouched";
    EXPECT_LT(brightness(10, 10), 120) << "the panel's corner darkens the white";
    // The bare panel is darker than 120 and the threshold here is 150, so a pixel counted in this
    // area, which starts a little inside the corner, is taken for text. The row of capital Ms
    // gives plenty of them.
    int lit = 0; // glyph pixels inside the panel
    for (int y = 12; y < 60; ++y)
        for (int x = 12; x < 150; ++x)
            lit += brightness(x, y) > 150;
    EXPECT_GT(lit, 50);
}
