// Voxel models drawn for real on an offscreen GL context: where they land, which way they face,
// their tint, one draw call per mesh however many copies, and files that cannot be drawn.
#include <gtest/gtest.h>

#include "render_fixture.h"
#include <unistd.h>

#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/gl_context.h"
#include "engine/render/model_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/voxel_model.h"
#include "engine/runtime/engine.h"
#include "tests/engine/vox_fixture.h"

using namespace engine;
using namespace vox_fixture;

namespace {

constexpr int kWidth = 320, kHeight = 180;

struct Rgb {
    int r, g, b;
};

// Model 0: a white 2 x 2 x 2 block. Model 1: a bar 4 wide, red on its +x half and green on its
// -x half, with a blue voxel on top of its +x end (the file's up is z).
Bytes test_models() {
    std::vector<Voxel> bar;
    for (uint8_t x = 0; x < 4; ++x)
        bar.push_back({x, 0, 0, uint8_t(x >= 2 ? 2 : 3)});
    bar.push_back({3, 0, 1, 4});
    return vox_file(cat({size_chunk(2, 2, 2), xyzi_chunk(block(2, 2, 2, 1)), size_chunk(4, 1, 2),
                         xyzi_chunk(bar),
                         rgba_chunk({{1, {255, 255, 255, 255}},
                                     {2, {255, 0, 0, 255}},
                                     {3, {0, 255, 0, 255}},
                                     {4, {0, 0, 255, 255}}})}));
}

class ModelDrawing : public render_testing::OffscreenContextTest {
protected:
    void SetUp() override {
        OffscreenContextTest::SetUp();
        if (IsSkipped())
            return;
        assets = std::filesystem::temp_directory_path() /
                 ("vh_model_draw_" + std::to_string(::getpid()));
        write_file(assets / "models" / "test.vox", test_models());
        write_file(assets / "models" / "broken.vox", {'V', 'O', 'X', ' ', 150, 0});
        engine.log().set_sink([this](LogLevel, std::string_view m) { log.emplace_back(m); });
        renderer = std::make_unique<Renderer>(GlContext::proc_loader(), context_->is_es(), assets,
                                              engine.log());
        Object* cam = engine.scene().create_object("Camera");
        cam->tag = "MainCamera";
        cam->transform().set_position({0, 0, -6});
        cam->add_component<Camera>()->background = {0, 0, 0, 1};
    }
    void TearDown() override {
        renderer.reset();
        engine.log().set_sink({});
        std::filesystem::remove_all(assets);
    }

    VoxelModel* model_at(Vec3 position, int index, float scale = 0.5f) {
        Object* o = engine.scene().create_object("Model");
        o->transform().set_position(position);
        auto* m = o->add_component<VoxelModel>();
        m->file = "test.vox";
        m->index = index;
        m->scale = scale;
        return m;
    }
    RgbaImage draw() {
        RgbaImage image;
        renderer->draw_to_image(engine.scene(), kWidth, kHeight, image);
        return image;
    }
    static Rgb at(const RgbaImage& image, float fx, float fy) {
        int x = std::clamp(int(fx * float(image.width)), 0, image.width - 1);
        int y = std::clamp(int((1.0f - fy) * float(image.height)), 0, image.height - 1);
        const uint8_t* p = image.at(x, y);
        return {p[0], p[1], p[2]};
    }
    int logged(const std::string& part) const {
        int n = 0;
        for (const std::string& l : log)
            n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::filesystem::path assets;
    Engine engine;
    std::vector<std::string> log;
    std::unique_ptr<Renderer> renderer;
};

} // namespace

TEST_F(ModelDrawing, AModelIsDrawnLitAtItsObjectAndTinted) {
    VoxelModel* m = model_at({0, 0, 0}, 0);
    RgbaImage image = draw();
    Rgb mid = at(image, 0.5f, 0.5f);
    EXPECT_GT(mid.r, 100);
    EXPECT_NEAR(mid.r, mid.b, 40); // white, lit
    EXPECT_EQ(renderer->stats().models, 1u);
    // Its 2 x 2 x 2 voxels at half a unit are one unit: nothing drawn well beside it.
    Rgb beside = at(image, 0.5f + 1.2f * 9.0f / 16.0f / 6.93f, 0.5f);
    EXPECT_LT(beside.r + beside.g + beside.b, 30);

    m->tint = {0, 0, 1, 1};
    mid = at(draw(), 0.5f, 0.5f);
    EXPECT_LT(mid.r, 20);
    EXPECT_GT(mid.b, 100);
    m->tint.a = 0.0f; // hidden
    mid = at(draw(), 0.5f, 0.5f);
    EXPECT_LT(mid.r + mid.g + mid.b, 30);
}

// The faces turned away from the camera are culled, so what shows must be the near face however
// the copy's matrix winds it, and the inside of one the camera is in or the near plane cuts. The
// default sun lights a face turned to the camera (-z) and not one turned away (+z).
TEST_F(ModelDrawing, AModelShowsItsNearFaceWhateverItsMatrixAndItsInsideAroundTheCamera) {
    VoxelModel* m = model_at({0, 0, 0}, 0);
    Transform& camera = engine.scene().find("Camera")->transform();
    const int near_face = at(draw(), 0.5f, 0.5f).r;
    m->transform().set_position({0, 0, -12}); // behind the camera: turned, it sees the far face
    camera.set_euler_angles({0, 180, 0});
    const int far_face = at(draw(), 0.5f, 0.5f).r;
    ASSERT_GT(near_face, far_face + 30);
    camera.set_euler_angles({0, 0, 0});

    struct Case {
        const char* what;
        Vec3 position, object_scale;
        float voxel;
        bool inside; // the camera sees the far inner face
    };
    const Case cases[] = {
        {"plain", {0, 0, 0}, {1, 1, 1}, 0.5f, false},
        {"mirrored in x", {0, 0, 0}, {-1, 1, 1}, 0.5f, false},
        {"mirrored through its centre", {0, 0, 0}, {1, 1, 1}, -0.5f, false},
        {"turned half round by two negative axes", {0, 0, 0}, {-1, -1, 1}, 0.5f, false},
        {"around the camera", {0, 0, -6}, {1, 1, 1}, 5.0f, true},
        {"mirrored around the camera", {0, 0, -6}, {1, 1, -1}, 5.0f, true},
        {"cut by the near plane", {0, 0, -5.6f}, {1, 1, 1}, 0.5f, true},
    };
    for (const Case& c : cases) {
        m->transform().set_position(c.position);
        m->transform().set_local_scale(c.object_scale);
        m->scale = c.voxel;
        EXPECT_NEAR(at(draw(), 0.5f, 0.5f).r, c.inside ? far_face : near_face, 8) << c.what;
    }
}

TEST_F(ModelDrawing, TheFilesAxesShowRightAndUpAsInTheEditorsFrontView) {
    model_at({0, 0, 0}, 1); // 2 units wide and 1 high at half a unit a voxel
    const RgbaImage image = draw();
    const Rgb right = at(image, 0.5f + 0.04f, 0.45f), left = at(image, 0.5f - 0.04f, 0.45f);
    EXPECT_GT(right.r, 100); // the file's +x half is red, on the right
    EXPECT_LT(right.g, 40);
    EXPECT_GT(left.g, 100); // the -x half green, on the left
    EXPECT_LT(left.r, 40);
    // The file's z is up: the blue voxel sits above the right end.
    const float voxel = 0.5f / (2.0f * 6.0f * std::tan(glm::radians(30.0f))); // of the height
    const Rgb top_right = at(image, 0.5f + 1.5f * voxel * 9.0f / 16.0f, 0.5f + 0.5f * voxel);
    EXPECT_GT(top_right.b, 100);
    EXPECT_LT(top_right.r, 40);
    const Rgb top_left = at(image, 0.5f - 1.5f * voxel * 9.0f / 16.0f, 0.5f + 0.5f * voxel);
    EXPECT_LT(top_left.r + top_left.g + top_left.b, 30);
}

TEST_F(ModelDrawing, CopiesOfAMeshShareOneDrawCallAndTheMeshIsBuiltOnce) {
    GlApi gl;
    std::string error;
    ASSERT_TRUE(load_gl_api(gl, GlContext::proc_loader(), error)) << error;
    ModelRenderer models(gl, context_->is_es(), assets / "models", engine.log());
    for (int i = 0; i < 50; ++i)
        model_at({float(i % 10) - 5.0f, float(i / 10) - 2.0f, 0}, i % 2, 0.1f);
    for (int frame = 0; frame < 3; ++frame) {
        models.gather(engine.scene());
        EXPECT_EQ(models.model_count(), 50u);
        EXPECT_EQ(models.draw_calls(), 2u);
        EXPECT_EQ(models.mesh_count(), 2u);
        RenderStats stats;
        const CameraView view = camera_view(find_main_camera(engine.scene()), 16.0f / 9.0f);
        models.draw(view, SceneLight{}, nullptr, stats);
        EXPECT_EQ(stats.draw_calls, 2u);
        EXPECT_EQ(stats.instances, 50u);
        // The depth-only pass draws the same geometry with its own shader.
        ShadowFit fit;
        fit.view_projection = glm::orthoLH(-8.0f, 8.0f, -8.0f, 8.0f, -20.0f, 20.0f);
        models.draw_depth(ShadowPass(fit, view, SceneLight{}.direction), stats);
        EXPECT_EQ(gl.GetError(), unsigned(GL_NO_ERROR));
    }
}

TEST_F(ModelDrawing, ModelsThatCannotBeHadAreLoggedOnceAndSkipped) {
    model_at({0, 0, 0}, 5); // no such index
    model_at({1, 0, 0}, 0)->file = "missing.vox";
    model_at({2, 0, 0}, 0)->file = "broken.vox";
    model_at({3, 0, 0}, 0)->file = "../test.vox";
    model_at({-2, 0, 0}, 1); // this one draws
    for (int frame = 0; frame < 3; ++frame)
        draw();
    EXPECT_EQ(renderer->stats().models, 1u);
    EXPECT_EQ(logged("has no model 5 (it has 2)"), 1);
    EXPECT_EQ(logged("missing.vox"), 1);
    EXPECT_EQ(logged("broken.vox: vox: offset"), 1);
    EXPECT_EQ(logged("refused: \"../test.vox\""), 1);
}
