// The renderer on OpenGL ES 3.0, as a phone runs it: the same shaders and calls draw the world,
// the UI and text on an ES context that has nothing of desktop GL.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/image_file.h"
#include "engine/render/renderer.h"
#include "engine/render/voxel_box.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

using namespace engine;

TEST(RenderGles, AWorldBoxAUiPanelAndALabelDrawOnAnEs3Context) {
    std::string error;
    auto context = GlContext::create_offscreen(320, 180, error, true);
    if (!context)
        GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << error;
    ASSERT_TRUE(context->is_es());
    Engine e;
    std::vector<std::string> log;
    e.log().set_sink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error)
            log.emplace_back(m);
    });
    Object* cam = e.scene().create_object("Camera");
    cam->tag = "MainCamera";
    cam->add_component<Camera>()->background = {0, 0, 0, 1};
    Object* box = e.scene().create_object("Box");
    box->transform().set_position({0, 0, 5});
    box->add_component<VoxelBox>()->color = {1, 0, 0, 1}; // red, in the middle
    auto* panel = e.scene().create_object("Panel")->add_component<Image>();
    panel->anchor = {0.1f, 0.5f};
    panel->size = {200, 200};
    panel->color = {0, 0, 1, 1}; // blue, on the left
    auto* label = e.scene().create_object("Label")->add_component<Label>();
    label->anchor = {0.85f, 0.5f};
    label->size = {300, 200};
    label->text = "<b>WWW</b>";
    label->font_size = 120;

    Renderer renderer(GlContext::proc_loader(), true, e.assets_dir(), e.log());
    EXPECT_NE(renderer.gl_description().find("ES"), std::string::npos) << renderer.gl_description();
    RgbaImage image;
    renderer.draw_to_image(e.scene(), 320, 180, image);
    auto at = [&](int x, int y) {
        const uint8_t* p = image.at(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto middle = at(160, 90), left = at(32, 90);
    EXPECT_GT(middle[0], 120);
    EXPECT_LT(middle[2], 60);
    EXPECT_GT(left[2], 200);
    EXPECT_LT(left[0], 40);
    int white = 0; // the label's glyphs, on the right
    for (int y = 40; y < 140; ++y)
        for (int x = 230; x < 320; ++x)
            white += at(x, y)[0] > 180 && at(x, y)[1] > 180;
    EXPECT_GT(white, 100);
    EXPECT_TRUE(log.empty()) << log.front();
}
