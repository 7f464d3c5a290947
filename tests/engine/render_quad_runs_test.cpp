// UI quads drawn in runs of one kind (opaque fills, blended plain quads, textured quads) look as
// one blended pass would: opaque colours exact, translucent ones blended over what came before,
// the plain white sprite exactly its tint, and order kept across runs.
#include "render_fixture.h"

#include "engine/ui/image.h"

using namespace render_testing;

namespace {

class QuadRuns : public OffscreenDrawing {
protected:
    // An image over the middle of the screen, `fraction` of its width and height.
    Image* image(const std::string& sprite, Color color, float fraction) {
        Object* o = engine.scene().create_object("Image");
        Image* i = o->add_component<Image>();
        i->sprite = sprite;
        i->color = color;
        i->anchor = {0.5f, 0.5f};
        i->size = {1280.0f * fraction, 720.0f * fraction};
        return i;
    }
};

TEST_F(QuadRuns, OpaqueTranslucentAndSpriteQuadsKeepTheirOrderAndColours) {
    image("", {1, 0, 0, 1}, 2.0f);         // an opaque red fill over everything
    image("white", {0, 0.5f, 1, 1}, 0.8f); // the white sprite: exactly its tint
    image("", {0, 0, 0, 0.5f}, 0.6f);      // half black over it
    image("button", {1, 1, 1, 1}, 0.4f);   // a textured sprite
    image("", {1, 1, 0, 1}, 0.1f);         // an opaque yellow fill on top of that
    const RgbaImage out = draw();
    const Rgb red = at(out, 0.05f, 0.05f), tint = at(out, 0.15f, 0.5f);
    const Rgb dimmed = at(out, 0.25f, 0.5f), top = at(out, 0.5f, 0.5f);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g + red.b, 0);
    EXPECT_EQ(tint.r, 0);
    EXPECT_NEAR(tint.g, 128, 1);
    EXPECT_EQ(tint.b, 255);
    EXPECT_NEAR(dimmed.g, 64, 2); // half of the tint
    EXPECT_NEAR(dimmed.b, 128, 2);
    EXPECT_EQ(top.r, 255); // the last fill, over the sprite
    EXPECT_EQ(top.g, 255);
    EXPECT_EQ(top.b, 0);
    // The button's middle, between the yellow fill and the sprite's edge, is the sprite's.
    const Rgb button = at(out, 0.5f, 0.37f);
    EXPECT_GT(button.sum(), 150);
    EXPECT_FALSE(button.r == 255 && button.g == 255 && button.b == 0);
    EXPECT_EQ(renderer->stats().ui_quads, 5u + 8u); // the button is nine-sliced
}

} // namespace
