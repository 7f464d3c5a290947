// Voxel models lit as the boxes are, drawn for real: the sun's shadow darkens a model that a box
// shades, and a model block and a box of one colour look the same in sun, in shade and in fog.
#include "render_fixture.h"

#include <unistd.h>

#include "engine/render/voxel_model.h"
#include "tests/engine/vox_fixture.h"

using namespace render_testing;
using namespace vox_fixture;

namespace {

class ModelLight : public OffscreenDrawing {
protected:
    void SetUp() override {
        OffscreenDrawing::SetUp();
        if (IsSkipped())
            return;
        // Model 0: a 4 x 4 x 4 block of light grey, so its top face has no occluded corner.
        assets = std::filesystem::temp_directory_path() /
                 ("vh_model_light_" + std::to_string(::getpid()));
        write_file(assets / "models" / "block.vox",
                   vox_file(cat({size_chunk(4, 4, 4), xyzi_chunk(block(4, 4, 4, 1)),
                                 rgba_chunk({{1, {200, 200, 200, 255}}})})));
        renderer = std::make_unique<Renderer>(GlContext::proc_loader(), context_->is_es(), assets,
                                              engine.log());
    }
    void TearDown() override {
        OffscreenDrawing::TearDown();
        if (!assets.empty())
            std::filesystem::remove_all(assets);
    }
    // A block one unit on a side, its bottom on the ground at `foot`.
    VoxelModel* block_at(Vec3 foot) {
        Object* o = engine.scene().create_object("Block");
        o->transform().set_position(foot + Vec3(0, 0.5f, 0));
        auto* m = o->add_component<VoxelModel>();
        m->file = "block.vox";
        m->scale = 0.25f;
        return m;
    }
    // A wide dark ground whose top is y = 0, seen from above and behind.
    void ground_scene() {
        camera_at({0, 9, -12}, {38, 0, 0});
        box_at({0, -0.5f, 0}, {0.2f, 0.2f, 0.2f, 1}, {40, 1, 40});
    }
    // The middle of the top face of a one-unit block standing at `foot`.
    Rgb top_of(const RgbaImage& image, Vec3 foot) {
        return at(image, screen_of(foot + Vec3(0, 1, 0)));
    }

    std::filesystem::path assets;
};

TEST_F(ModelLight, AModelInABoxsShadowIsDarkerThanOutsideIt) {
    ground_scene();
    Light* sun = light_along({55, 30, 0});
    const Vec3 forward = sun->transform().forward();
    // A wide slab floating over one block; the other stands in the open beside it.
    const Vec3 shaded_foot{-2, 0, 2}, open_foot{2.5f, 0, 2};
    const Vec3 slab = shaded_foot + Vec3(0, 1, 0) - forward * (2.5f / -forward.y);
    box_at(slab, {0.9f, 0.3f, 0.2f, 1}, {2.5f, 0.2f, 2.5f});
    block_at(shaded_foot);
    block_at(open_foot);

    RgbaImage image = draw();
    const Rgb in_shadow = top_of(image, shaded_foot), in_light = top_of(image, open_foot);
    EXPECT_LT(in_shadow.sum(), in_light.sum() * 3 / 4)
        << "shadow " << in_shadow.sum() << ", light " << in_light.sum();
    EXPECT_GT(in_shadow.sum(), 150); // the sky's ambient still shows it
    EXPECT_NEAR(in_shadow.r, in_shadow.b, 40) << "the red slab is in the way";

    // Without shadows both blocks are as bright.
    renderer->set_shadows({.enabled = false});
    image = draw();
    EXPECT_NEAR(top_of(image, shaded_foot).sum(), top_of(image, open_foot).sum(), 6);
}

TEST_F(ModelLight, AModelAndABoxOfOneColourLookTheSameInSunShadeAndFog) {
    Object* cam = camera_at({0, 6, -8}, {35, 0, 0});
    cam->get_component<Camera>()->background = {0.3f, 0.5f, 0.8f, 1};
    light_along({50, -40, 0});
    const Color grey{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1};
    const Vec3 model_foot{-1, 0, 2}, box_foot{1, 0, 2};
    block_at(model_foot);
    box_at(box_foot + Vec3(0, 0.5f, 0), grey);
    // No fog at a far clip of 1000; with the camera's range cut, both stand deep in it.
    for (float far_clip : {1000.0f, 14.0f}) {
        cam->get_component<Camera>()->far_clip = far_clip;
        const RgbaImage image = draw();
        // The top faces, in the sun, and the front faces, turned from it.
        for (Vec3 offset : {Vec3(0, 1, 0), Vec3(0, 0.5f, -0.5f)}) {
            const Rgb model = at(image, screen_of(model_foot + offset));
            const Rgb box = at(image, screen_of(box_foot + offset));
            EXPECT_NEAR(model.r, box.r, 3) << "far clip " << far_clip;
            EXPECT_NEAR(model.g, box.g, 3) << "far clip " << far_clip;
            EXPECT_NEAR(model.b, box.b, 3) << "far clip " << far_clip;
        }
    }
}

TEST_F(ModelLight, AModelOutOfViewIsNotDrawnButStillCastsItsShadowIntoIt) {
    ground_scene();
    Light* sun = light_along({40, 0, 0}); // from behind the camera, low
    const Vec3 forward = sun->transform().forward();
    const Vec3 spot{0, 0, 4}; // on the ground, in the middle of the view
    const Vec3 caster = spot - forward * 20.0f;
    const Vec2 where = screen_of(caster);
    ASSERT_TRUE(where.x < 0 || where.x > 1 || where.y < 0 || where.y > 1)
        << "the caster should be off the screen: " << where.x << ", " << where.y;
    const Rgb open = at(draw(), screen_of(spot));
    block_at(caster - Vec3(0, 1, 0))->scale = 0.5f; // two units on a side, centred on `caster`
    const RgbaImage image = draw();
    EXPECT_LT(at(image, screen_of(spot)).sum(), open.sum() * 3 / 4);
    // The ground casts and is drawn; the model only casts.
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.models, 1u);
    EXPECT_EQ(s.draw_calls, 2u + 1u);
    EXPECT_EQ(s.instances, 2u + 1u);
}

} // namespace
