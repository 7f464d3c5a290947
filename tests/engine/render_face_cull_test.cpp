// Opaque boxes are drawn without their faces turned away from the camera: what shows is the
// same as with every face drawn.
#include "render_fixture.h"

using namespace render_testing;

namespace {

using FaceCulling = OffscreenDrawing;

// Faces turned away from the camera are left out, so what shows must be the near faces however
// the box's matrix winds them, and the inside of a box the camera is in or the near plane cuts.
// The sun shines along the view, so a box's near face is lit and its far faces are not. The same
// through a perspective and an orthographic camera.
TEST_F(FaceCulling, ABoxShowsItsNearFacesWhateverItsMatrixAndItsInsideAroundTheCamera) {
    Object* camera = camera_at({0, 0, 0});
    Camera* lens = camera->get_component<Camera>();
    lens->orthographic_size = 2.0f;
    light_along({0, 0, 0});
    VoxelBox* box = box_at({0, 0, 5}, {1, 0, 0, 1});
    struct Case {
        const char* what;
        Vec3 position, size, euler;
        bool inside; // the camera sees the box's far inner face, in the shade
    };
    const Case cases[] = {
        {"plain", {0, 0, 5}, {1, 1, 1}, {0, 0, 0}, false},
        {"mirrored in x", {0, 0, 5}, {-1, 1, 1}, {0, 0, 0}, false},
        {"turned half round by two negative sides", {0, 0, 5}, {-1, -1, 1}, {0, 0, 0}, false},
        {"mirrored in z", {0, 0, 5}, {1, 1, -1}, {0, 0, 0}, false},
        {"turned about z", {0, 0, 5}, {1, 1, 1}, {0, 0, 40}, false},
        {"around the camera", {0, 0, 0}, {10, 10, 10}, {0, 0, 0}, true},
        {"mirrored around the camera", {0, 0, 0}, {-10, 10, 10}, {0, 0, 0}, true},
        {"cut by the near plane", {0, 0, 0.4f}, {1, 1, 1}, {0, 0, 0}, true},
    };
    for (bool orthographic : {false, true}) {
        lens->orthographic = orthographic;
        const char* kind = orthographic ? "orthographic" : "perspective";
        camera->transform().set_euler_angles({0, 0, 0});
        box->object().transform().set_position({0, 0, 5});
        box->object().transform().set_euler_angles({0, 0, 0});
        box->size = Vec3(1.0f);
        const int near_face = at(draw(), 0.5f, 0.5f).r;
        box->object().transform().set_position({0, 0, -5}); // behind: turned, its far face shows
        camera->transform().set_euler_angles({0, 180, 0});
        const int far_face = at(draw(), 0.5f, 0.5f).r;
        ASSERT_GT(near_face, far_face + 40) << kind;
        camera->transform().set_euler_angles({0, 0, 0});
        for (const Case& c : cases) {
            box->object().transform().set_position(c.position);
            box->object().transform().set_euler_angles(c.euler);
            box->size = c.size;
            const Rgb p = at(draw(), 0.5f, 0.5f);
            EXPECT_NEAR(p.r, c.inside ? far_face : near_face, 8) << c.what << ", " << kind;
            EXPECT_LT(p.g + p.b, 10) << c.what << ", " << kind;
        }
    }
}

} // namespace
