// Drawing for real on an offscreen GL context (Mesa's software renderer where there is no GPU):
// what a player would see, checked by the colours of the pixels.
#include <gtest/gtest.h>

#include "render_fixture.h"

#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_program.h"
#include "engine/render/text_mesh.h"
#include "engine/render/voxel_box.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

using namespace engine;

namespace {

// Sets up small scenes of boxes, widgets and text, draws them into an image in memory and judges
// the result by sampled pixels, the extent of bright ones, the renderer's counters and the log.
// The fixture gives each test a fresh engine and renderer on a GL context shared by the suite; a
// test places objects, calls `draw`, then reads colours with `at`. Positions on the image are
// fractions from the bottom left, while widget sizes are in reference pixels, 1280 across, so 4 of
// them make one pixel here. Thresholds are loose where shading or glyph edges affect the colour.
constexpr int kWidth = 320, kHeight = 180;

struct Rgb {
    int r, g, b;
};

class Drawing : public render_testing::OffscreenContextTest {
protected:
    // The skip in the base SetUp only leaves that function, so IsSkipped() has to be checked here;
    // going on would use a null context_.
    void SetUp() override {
        OffscreenContextTest::SetUp();
        if (IsSkipped())
            return;
        // Set before the renderer is built, so that messages from its construction are kept too.
        // The view is copied into a string because the log outlives the call.
        engine.log().set_sink([this](LogLevel, std::string_view m) { log.emplace_back(m); });
        renderer = std::make_unique<Renderer>(GlContext::proc_loader(), context_->is_es(),
                                              engine.assets_dir(), engine.log());
    }
    // Also runs after a skipped SetUp, when renderer is still null and the reset does nothing. The
    // renderer goes first, while the context still exists; then the sink is dropped, because it
    // writes into `log`, which is destroyed before `engine`.
    void TearDown() override {
        renderer.reset();
        engine.log().set_sink({});
    }

    Object* camera_at(Vec3 position, Vec3 euler = {0, 0, 0}) {
        Object* o = engine.scene().create_object("Camera");
        o->tag = "MainCamera";
        o->transform().set_position(position);
        o->transform().set_euler_angles(euler);
        Camera* c = o->add_component<Camera>();
        // Opaque black, so that any brightness in a world test comes from what was drawn.
        c->background = {0, 0, 0, 1};
        return o;
    }
    VoxelBox* box_at(Vec3 position, Color color, Vec3 size = Vec3(1.0f)) {
        Object* o = engine.scene().create_object("Box");
        o->transform().set_position(position);
        VoxelBox* b = o->add_component<VoxelBox>();
        b->color = color;
        b->size = size;
        return b;
    }
    // Makes a new object for each widget, at the top of the scene when no parent is given. The
    // anchor is a fraction of the screen and the size is in reference pixels.
    template <typename W> W* widget(Vec2 anchor, Vec2 size, Object* parent = nullptr) {
        Object* o = engine.scene().create_object("W", parent ? &parent->transform() : nullptr);
        W* w = o->add_component<W>();
        w->anchor = anchor;
        w->size = size;
        return w;
    }
    // Draws the scene as it stands, with no engine frame in between, so a changed field has to
    // show in the very next image.
    RgbaImage draw() {
        RgbaImage image;
        renderer->draw_to_image(engine.scene(), kWidth, kHeight, image);
        return image;
    }
    // The pixel at fractions of the width and height, from the bottom left like UI anchors.
    static Rgb at(const RgbaImage& image, float fx, float fy) {
        // The clamp keeps a fraction of 1 inside the image: 1.0 * 320 would be column 320, one
        // past the last.
        int x = std::clamp(int(fx * float(image.width)), 0, image.width - 1);
        // Image rows run from the top, so the height is flipped: fy 0.25 of 180 rows gives row
        // 135.
        int y = std::clamp(int((1.0f - fy) * float(image.height)), 0, image.height - 1);
        const uint8_t* p = image.at(x, y);
        return {p[0], p[1], p[2]};
    }
    bool logged(const std::string& part) const {
        for (const std::string& l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    // Order matters: members are destroyed from the last to the first, so the renderer goes before
    // the engine whose log it was given.
    Engine engine;
    std::vector<std::string> log;
    std::unique_ptr<Renderer> renderer;
};

// The bounding box of the bright pixels, in pixels from the bottom left.
struct Ink {
    // Starts inside out, so the first bright pixel sets all four edges. If none is found, right
    // stays -1 and any() is false; the sizes and centres mean nothing then.
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    bool any() const { return right >= 0; }
    // Both edges are inclusive, hence the + 1: columns 10 to 19 are 10 wide with their centre at
    // 15.
    float width() const { return float(right - left + 1); }
    float height() const { return float(top - bottom + 1); }
    float center_x() const { return (float(left) + float(right) + 1.0f) * 0.5f; }
    float center_y() const { return (float(bottom) + float(top) + 1.0f) * 0.5f; }
};

// Looks at the red channel only, which is enough for light text on a dark background.
Ink ink_of(const RgbaImage& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[0] > 128) {
                // Turns a row counted from the top into one counted from the bottom: row 0 of 180
                // becomes 179.
                int up = image.height - 1 - y;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, up);
                ink.top = std::max(ink.top, up);
            }
    return ink;
}

// The tolerance applies to each channel by itself and is inclusive.
bool close(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

} // namespace

TEST_F(Drawing, ABoxInFrontOfTheCameraShowsItsColourAtTheCentre) {
    camera_at({0, 0, 0});
    VoxelBox* box = box_at({0, 0, 5}, {1, 0, 0, 1});
    struct Case {
        Color color;
        int channel; // the one that must dominate
    };
    const Case cases[] = {{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 1}, {{0, 0, 1, 1}, 2}};
    // One box is recoloured between draws, so a colour kept from an earlier draw would fail the
    // second case.
    for (const Case& c : cases) {
        box->color = c.color;
        RgbaImage image = draw();
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        Rgb p = at(image, 0.5f, 0.5f);
        int v[3] = {p.r, p.g, p.b};
        for (int k = 0; k < 3; ++k) {
            if (k == c.channel)
                EXPECT_GT(v[k], 100) << "channel " << k;
            else
                EXPECT_LT(v[k], 40) << "channel " << k;
        }
        EXPECT_TRUE(close(at(image, 0.05f, 0.05f), {0, 0, 0})); // the background
    }
    // Three draws have run, yet the count is 1: the statistics cover the last draw, not a running
    // total.
    EXPECT_EQ(renderer->stats().boxes, 1u);
}

TEST_F(Drawing, PlusXIsOnTheRightOfACameraLookingAlongPlusZ) {
    camera_at({0, 0, 0});
    // At depth 6 half the view is 6 * tan(30°) * 16/9 = 6.16 wide, so x = 2 lands at 0.5 + 0.5 * 2
    // / 6.16 = 0.66. The mirrored spot at 0.34 must stay dark.
    box_at({2, 0, 6}, {1, 1, 1, 1}); // about two thirds of the way across
    RgbaImage image = draw();
    EXPECT_GT(at(image, 0.66f, 0.5f).r, 80);
    EXPECT_LT(at(image, 0.34f, 0.5f).r, 10);
    // Turned to look along +x: a box on +x is straight ahead, and +z is to the left.
    engine.scene().find("Camera")->transform().set_euler_angles({0, 90, 0});
    // The white box is now at depth 2 and 6 units to the left, out of view, so it cannot disturb
    // these samples.
    box_at({6, 0, 0}, {0, 1, 0, 1});
    box_at({6, 0, 3}, {1, 0, 0, 1});
    image = draw();
    Rgb centre = at(image, 0.5f, 0.5f);
    EXPECT_GT(centre.g, 80);
    EXPECT_LT(centre.r, 40);
    EXPECT_GT(at(image, 0.26f, 0.5f).r, 80);
    EXPECT_LT(at(image, 0.74f, 0.5f).r, 10);
}

TEST_F(Drawing, AnOrthographicCameraShowsTwiceItsSizeOfTheWorldVertically) {
    Camera* cam = camera_at({0, 0, -10})->get_component<Camera>();
    cam->orthographic = true;
    cam->orthographic_size = 1.0f;   // the view is 2 units tall
    // The view covers y -1 to 1 and the box -0.5 to 0.5, so it fills 0.25 to 0.75 of the height;
    // the samples lie 0.05 inside and outside those edges.
    box_at({0, 0, 0}, {1, 1, 0, 1}); // 1 unit: half the height
    RgbaImage image = draw();
    EXPECT_GT(at(image, 0.5f, 0.70f).r, 80);
    EXPECT_LT(at(image, 0.5f, 0.80f).r, 10);
    EXPECT_GT(at(image, 0.5f, 0.30f).r, 80);
    EXPECT_LT(at(image, 0.5f, 0.20f).r, 10);
}

TEST_F(Drawing, HiddenAndTranslucentBoxes) {
    camera_at({0, 0, 0});
    VoxelBox* hidden = box_at({0, 0, 4}, {1, 1, 1, 1});
    hidden->object().set_active(false);
    // Created before the red box behind it, so drawing in order of creation would not let the red
    // show through.
    VoxelBox* glass = box_at({0, 0, 3}, {0, 0, 1, 0.5f}, {1, 1, 0.1f});
    box_at({0, 0, 8}, {1, 0, 0, 1}, {4, 4, 1});
    Rgb p = at(draw(), 0.5f, 0.5f);
    // Red behind, seen through half-clear blue.
    EXPECT_GT(p.r, 40);
    EXPECT_GT(p.b, 40);
    glass->enabled = false;
    p = at(draw(), 0.5f, 0.5f);
    // Low blue also proves the inactive box absent, since it is white and stands in front of the
    // red one.
    EXPECT_LT(p.b, 30);
    EXPECT_EQ(renderer->stats().boxes, 1u);
}

TEST_F(Drawing, ThousandsOfBoxesAreDrawnInOneGo) {
    camera_at({0, 20, -60}, {15, 0, 0});
    // A wall of 50 columns by 40 rows; the boxes touch sideways and leave gaps of 0.1 between
    // rows.
    for (int i = 0; i < 2000; ++i)
        box_at({float(i % 50) - 25.0f, float(i / 50) * 1.1f, 0}, {0.8f, 0.6f, 0.2f, 1});
    RgbaImage image = draw();
    EXPECT_EQ(renderer->stats().boxes, 2000u);
    EXPECT_GT(at(image, 0.5f, 0.5f).r, 60);
}

TEST_F(Drawing, ButtonsImagesAndDimmingOnTheScreen) {
    Image* face = widget<Image>({0.3f, 0.5f}, {200, 100});
    face->color = {0, 1, 0, 1};
    Button* b = face->object().add_component<Button>();
    // Image and Button each have their own anchor and size, so the button is given the picture's
    // to cover the same area.
    b->anchor = face->anchor;
    b->size = face->size;
    Button* bare = widget<Button>({0.75f, 0.5f}, {200, 100}); // no picture: a default face
    RgbaImage image = draw();
    // There is no camera here, so the background is sampled instead of being taken as black.
    Rgb background = at(image, 0.05f, 0.05f);
    Rgb green = at(image, 0.3f, 0.5f);
    EXPECT_GT(green.g, 200);
    EXPECT_LT(green.r, 30);
    EXPECT_FALSE(close(at(image, 0.75f, 0.5f), background));
    (void)bare;
    // The button has to dim the Image on its own object, so the same pixel is compared before and
    // after.
    b->interactable = false;
    Rgb dimmed = at(draw(), 0.3f, 0.5f);
    EXPECT_LT(dimmed.g, green.g - 40);
    face->object().set_active(false);
    EXPECT_TRUE(close(at(draw(), 0.3f, 0.5f), background));
}

TEST_F(Drawing, AMissingSpriteIsReportedOnceAndDrawnAsItsColour) {
    Image* image = widget<Image>({0.5f, 0.5f}, {200, 100});
    image->sprite = "no_such_sprite";
    image->color = {1, 0, 1, 1};
    // A name that climbs out of its folder; only its mention in the log is checked.
    widget<Image>({0.2f, 0.2f}, {50, 50})->sprite = "../../etc/passwd";
    // Drawn twice, because a report made on each draw would only show as a second entry.
    RgbaImage first = draw();
    draw();
    Rgb p = at(first, 0.5f, 0.5f);
    // UI colours are not shaded, so the fallback is compared with the exact colour, unlike the
    // boxes above.
    EXPECT_TRUE(close(p, {255, 0, 255})) << p.r << " " << p.g << " " << p.b;
    int reports = 0;
    for (const std::string& l : log)
        reports += l.find("no_such_sprite") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(logged("../../etc/passwd"));
}

TEST_F(Drawing, ASliderFillsByItsValue) {
    Slider* s = widget<Slider>({0.5f, 0.5f}, {1000, 60});
    s->min_value = 10;
    s->max_value = 20;
    // (12.5 - 10) / (20 - 10) = 0.25, so the fill runs from 0.11 to about 0.3 of the width: 0.2 is
    // filled and 0.6 is not.
    s->value = 12.5f; // a quarter
    RgbaImage image = draw();
    // The slider spans 0.5 -/+ 0.39 of the width (1000 of 1280 reference pixels).
    Rgb filled = at(image, 0.2f, 0.5f), empty = at(image, 0.6f, 0.5f);
    EXPECT_GT(filled.g, 150);
    EXPECT_LT(empty.g, 60);
    s->value = 99; // past the end: full, not beyond
    EXPECT_GT(at(draw(), 0.85f, 0.5f).g, 150);
}

TEST_F(Drawing, LabelsDrawTheirTextTurkishLettersIncluded) {
    // Counts bright samples along the middle row of the image, about 60 of them. Each call makes
    // its own label and switches it off after drawing, so that the next text is not drawn over it.
    auto ink_in_middle = [&](const std::string& text) {
        Label* l = widget<Label>({0.5f, 0.5f}, {600, 200});
        l->text = text;
        l->font_size = 80;
        RgbaImage image = draw();
        l->object().set_active(false);
        int bright = 0;
        for (float fx = 0.35f; fx < 0.65f; fx += 0.005f)
            bright += at(image, fx, 0.5f).r > 128;
        return bright;
    };
    EXPECT_GT(ink_in_middle("HHHH"), 5);
    EXPECT_GT(ink_in_middle("ığüşöçİ"), 5);
    EXPECT_EQ(ink_in_middle("<b></b>"), 0); // tags alone show nothing
}

TEST_F(Drawing, ALabelsTextGrowsWithItsScaleAboutItsPivot) {
    Label* label = widget<Label>({0.25f, 0.25f}, {400, 240});
    label->text = "HH\nHH"; // two lines: a scaled label keeps the lines it has at rest
    label->font_size = 60;
    Transform& t = label->object().transform();
    // Kept for the parent case at the end, which has to be compared under the same pivot and
    // scale.
    const Ink rest = ink_of(draw());
    ASSERT_TRUE(rest.any());

    struct Case {
        Vec2 pivot;
        Vec3 scale;
        const char* what;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {2, 2, 1}, "twice, about the centre"},
        {{0.5f, 0.5f}, {0.5f, 0.5f, 1}, "half"},
        {{0.5f, 0.5f}, {2, 1, 1}, "wider only"},
        {{0.0f, 0.0f}, {2, 2, 1}, "twice, about the bottom left corner"},
    };
    // In image pixels from the bottom left, (80, 45), the same units as Ink.
    const Vec2 pivot{kWidth * 0.25f, kHeight * 0.25f}; // the anchor, where the pivot sits
    for (const Case& c : cases) {
        label->pivot = c.pivot;
        t.set_local_scale({1, 1, 1});
        // Measured again for each case, since a new pivot moves the text even at scale 1.
        const Ink base = ink_of(draw());
        t.set_local_scale(c.scale);
        const Ink scaled = ink_of(draw());
        ASSERT_TRUE(scaled.any()) << c.what;
        // The allowance grows with the scale, because edges fall on whole pixels: at 2 the ratio
        // may be 1.7 to 2.3.
        EXPECT_NEAR(scaled.height() / base.height(), c.scale.y, 0.15f * c.scale.y) << c.what;
        EXPECT_NEAR(scaled.width() / base.width(), c.scale.x, 0.15f * c.scale.x) << c.what;
        // The pivot stays put: every point moves away from it by the scale.
        EXPECT_NEAR(scaled.center_x() - pivot.x, (base.center_x() - pivot.x) * c.scale.x, 2.0f)
            << c.what;
        EXPECT_NEAR(scaled.center_y() - pivot.y, (base.center_y() - pivot.y) * c.scale.y, 2.0f)
            << c.what;
    }

    // A parent's scale counts too: the stage pops a bar frame and the text on it grows along.
    label->pivot = {0.5f, 0.5f};
    // Back to 1, so that the growth measured below can come only from the frame's scale of 2.
    t.set_local_scale({1, 1, 1});
    Object* frame = engine.scene().create_object("Frame");
    frame->transform().set_local_scale({2, 2, 1});
    // The label must keep its local scale here; if its size in the world were kept instead, the
    // text would not grow.
    t.set_parent(&frame->transform(), false);
    const Ink carried = ink_of(draw());
    EXPECT_NEAR(carried.height() / rest.height(), 2.0f, 0.3f);
}

TEST_F(Drawing, TextMeshesDrawInTheWorld) {
    camera_at({0, 0, 0});
    Object* o = engine.scene().create_object("Sign");
    o->transform().set_position({0, 0, 4});
    TextMesh* t = o->add_component<TextMesh>();
    t->text = "###";
    t->character_size = 0.1f;
    t->font_size = 60; // 0.6 units an em
    t->color = {1, 1, 0, 1};
    RgbaImage image = draw();
    int yellow = 0;
    // The text is yellow, so its green channel tells it from the black background.
    for (float fx = 0.4f; fx < 0.6f; fx += 0.005f)
        yellow += at(image, fx, 0.5f).g > 128;
    EXPECT_GT(yellow, 3);
    EXPECT_GT(renderer->stats().text_quads, 0u);
}

TEST_F(Drawing, DisabledImagesAndLabelsAreNotDrawn) {
    Image* image = widget<Image>({0.3f, 0.5f}, {200, 200});
    image->color = {1, 0, 0, 1};
    Label* label = widget<Label>({0.7f, 0.5f}, {300, 200});
    label->text = "HHHH";
    label->font_size = 80;
    // Counts green, which the white label has and the red image lacks, so only the label can add
    // to it.
    auto ink = [&](const RgbaImage& im) {
        int bright = 0;
        for (float fx = 0.6f; fx < 0.8f; fx += 0.005f)
            bright += at(im, fx, 0.5f).g > 128;
        return bright;
    };
    RgbaImage shown = draw();
    EXPECT_GT(at(shown, 0.3f, 0.5f).r, 200);
    EXPECT_GT(ink(shown), 5);
    // Only the components are disabled; their objects stay active, so the renderer has to heed
    // both switches.
    image->enabled = false;
    label->enabled = false;
    RgbaImage hidden = draw();
    EXPECT_LT(at(hidden, 0.3f, 0.5f).r, 60);
    EXPECT_EQ(ink(hidden), 0);
    label->enabled = true; // the combo label coming back
    EXPECT_GT(ink(draw()), 5);
}

TEST_F(Drawing, ABarFillWithItsPivotAtTheLeftEmptiesTowardItsLeftEnd) {
    // 1024 of 1280 reference pixels is 0.8 of the width; a scale of 0.25 leaves 0.2, starting at
    // the anchor because the pivot is the left edge. About a centred pivot it would cover 0 to 0.2
    // and miss the sample at 0.28.
    Image* fill = widget<Image>({0.1f, 0.5f}, {1024, 100});
    fill->pivot = {0.0f, 0.5f};
    fill->color = {0, 1, 0, 1};
    fill->object().transform().set_local_scale({0.25f, 1, 1}); // 0.1 to 0.3 of the width
    RgbaImage image = draw();
    EXPECT_LT(at(image, 0.08f, 0.5f).g, 60);
    EXPECT_GT(at(image, 0.12f, 0.5f).g, 200);
    EXPECT_GT(at(image, 0.28f, 0.5f).g, 200);
    EXPECT_LT(at(image, 0.32f, 0.5f).g, 60);
}

TEST_F(Drawing, TheMainCameraKnowsTheAspectItWasLastDrawnAt) {
    Camera* camera = camera_at({0, 0, -5})->get_component<Camera>();
    EXPECT_FLOAT_EQ(camera->aspect(), 16.0f / 9.0f) << "before any drawing";
    RgbaImage image;
    // Neither size used here is 16:9, since an image of the usual 320 by 180 could not be told
    // from the default.
    renderer->draw_to_image(engine.scene(), 200, 100, image);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    renderer->draw_to_image(engine.scene(), 90, 120, image);
    EXPECT_FLOAT_EQ(camera->aspect(), 0.75f);
}

// A plain TEST without the fixture, so it needs no GL context and still runs where the drawing
// tests are skipped.
TEST(CameraAspect, HeadlessRunsThatNeverDrawSeeSixteenNinths) {
    Engine engine;
    Object* o = engine.scene().create_object("Camera");
    Camera* camera = o->add_component<Camera>();
    engine.frame();
    EXPECT_FLOAT_EQ(camera->aspect(), 16.0f / 9.0f);
}
