// The renderer's count of what it drew in its last frame: draw calls, instances, triangles.
#include "render_fixture.h"

#include "engine/ads/local_ad_sdk.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/image.h"

using namespace render_testing;

namespace {

using DrawStats = OffscreenDrawing;

TEST_F(DrawStats, AnEmptySceneDrawsNothing) {
    draw();
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.draw_calls, 0u);
    EXPECT_EQ(s.instances, 0u);
    EXPECT_EQ(s.triangles, 0u);
}

TEST_F(DrawStats, BoxesOfAKindShareACallAndEachFrameCountsAfresh) {
    camera_at({0, 0, -10});
    for (int i = 0; i < 5; ++i)
        box_at({float(i) - 2.0f, 0, 0}, {0.8f, 0.4f, 0.2f, 1});
    box_at({0, 1, -2}, {0.2f, 0.4f, 0.8f, 0.5f}); // translucent: their own call
    draw();
    const RenderStats first = renderer->stats();
    EXPECT_EQ(first.boxes, 6u);
    // Opaque and translucent boxes, and the opaque ones again for a shadow pass if there is one.
    EXPECT_GE(first.draw_calls, 2u);
    EXPECT_LE(first.draw_calls, 3u);
    EXPECT_GE(first.instances, 6u);
    // Twelve triangles a box drawn, four a box's outline in the shadow pass.
    EXPECT_EQ(first.triangles, 6 * 12 + (first.instances - 6) * 4);
    draw();
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.draw_calls, first.draw_calls);
    EXPECT_EQ(s.instances, first.instances);
    EXPECT_EQ(s.triangles, first.triangles);

    // A thousand more opaque boxes, all in view, add instances and triangles, not calls.
    for (int i = 0; i < 1000; ++i)
        box_at({float(i % 40) * 0.5f - 10.0f, float(i / 40) * 0.5f - 6.0f, 5},
               {0.5f, 0.5f, 0.5f, 1}, Vec3(0.4f));
    draw();
    EXPECT_EQ(renderer->stats().boxes, 1006u);
    EXPECT_EQ(renderer->stats().draw_calls, first.draw_calls);
    const size_t added = renderer->stats().instances - first.instances;
    EXPECT_GE(added, 1000u);
    EXPECT_EQ(added % 1000, 0u);
    EXPECT_EQ(renderer->stats().triangles, 1006 * 12 + (renderer->stats().instances - 1006) * 4);
}

TEST_F(DrawStats, UiQuadsAreCountedByCall) {
    Object* o = engine.scene().create_object("Panel");
    Image* image = o->add_component<Image>();
    image->anchor = {0.5f, 0.5f};
    image->size = {200, 100};
    image->color = {1, 0, 0, 1};
    draw();
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.ui_quads, 1u);
    EXPECT_EQ(s.draw_calls, 1u);
    EXPECT_EQ(s.instances, 1u);
    EXPECT_EQ(s.triangles, 2u);
}

// An opaque plain rectangle over the whole screen, drawn first of the UI, hides the world: the
// world is not drawn and the rectangle is a clear. One that lets anything show keeps the world.
TEST_F(DrawStats, AnOpaquePanelOverTheWholeScreenLeavesTheWorldUndrawn) {
    camera_at({0, 0, -10});
    box_at({0, 0, 0}, {0.9f, 0.1f, 0.1f, 1}, Vec3(3.0f));
    Image* panel = engine.scene().create_object("Panel")->add_component<Image>();
    panel->anchor = {0, 0};
    panel->anchor_max = {1, 1};
    panel->size = {0, 0};
    panel->color = {0.2f, 0.4f, 0.6f, 1};
    RgbaImage image = draw();
    EXPECT_EQ(renderer->stats().draw_calls, 0u);
    EXPECT_EQ(renderer->stats().boxes, 1u);
    EXPECT_EQ(renderer->stats().ui_quads, 1u);
    for (float f : {0.0f, 0.25f, 0.5f, 0.75f, 0.999f}) {
        const Rgb c = at(image, f, f);
        EXPECT_NEAR(c.r, 51, 1) << f;
        EXPECT_NEAR(c.g, 102, 1) << f;
        EXPECT_NEAR(c.b, 153, 1) << f;
    }

    struct Case {
        const char* what;
        Vec2 size;
        float alpha;
    };
    for (const Case& c : {Case{"a little translucent", {0, 0}, 0.9f},
                          Case{"a column short of the screen", {-2, 0}, 1.0f},
                          Case{"a row short of the screen", {0, -2}, 1.0f}}) {
        panel->size = c.size;
        panel->color.a = c.alpha;
        image = draw();
        // The box (and its shadow pass, if any), then the panel.
        EXPECT_GE(renderer->stats().draw_calls, 2u) << c.what;
        EXPECT_GE(renderer->stats().instances, 2u) << c.what;
        if (c.alpha < 1.0f) { // the box shows through in the middle, the sky at the corner
            EXPECT_GT(std::abs(at(image, 0.5f, 0.5f).r - at(image, 0.02f, 0.02f).r), 5);
        }
    }
}

TEST_F(DrawStats, TextInTheWorldAndTheBannerAddTheirCalls) {
    camera_at({0, 0, 0});
    draw();
    EXPECT_EQ(renderer->stats().draw_calls, 0u);

    Object* sign = engine.scene().create_object("Sign");
    sign->transform().set_position({0, 0, 4});
    TextMesh* text = sign->add_component<TextMesh>();
    text->text = "AB";
    draw();
    EXPECT_EQ(renderer->stats().text_quads, 2u);
    EXPECT_EQ(renderer->stats().draw_calls, 1u); // one atlas: one call
    EXPECT_EQ(renderer->stats().triangles, 4u);

    engine.set_ads(std::make_unique<LocalAdSdk>()); // the test layer draws its banner
    AdSdk& ads = engine.ads();
    BannerAd banner = ads.create_banner(LocalAdSdk::kTestBannerUnit, BannerSize::Standard,
                                        BannerPosition::Bottom);
    ads.load_banner(banner, ads.build_request());
    ads.show_banner(banner);
    for (int i = 0; i < 10; ++i)
        engine.frame();
    draw();
    const RenderStats& s = renderer->stats();
    EXPECT_GT(s.ad_quads, 2u); // the strip, the banner and its text
    EXPECT_GT(s.draw_calls, 1u);
    EXPECT_EQ(s.triangles, 2 * (s.text_quads + s.ad_quads));
}

} // namespace
