// The canvas rules: the scale a CanvasScaler picks for a screen shape, anchors that span a part
// of their frame, labels that shrink or end in an ellipsis rather than spill out of their
// rectangle, and on-screen controls that stand aside for a keyboard until a touch is seen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/text/font_atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_arrangement.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_pointer.h"

using namespace engine;

namespace {

// Compares each edge to within a hundredth of a pixel, which absorbs float rounding in the scaled
// positions.
void expect_rect(const ScreenRect& r, ScreenRect expected, const std::string& what) {
    EXPECT_NEAR(r.min.x, expected.min.x, 1e-2f) << what;
    EXPECT_NEAR(r.min.y, expected.min.y, 1e-2f) << what;
    EXPECT_NEAR(r.max.x, expected.max.x, 1e-2f) << what;
    EXPECT_NEAR(r.max.y, expected.max.y, 1e-2f) << what;
}

// Built on the first call and kept for the whole run, so the tests that lay out text share one
// atlas instead of loading the fonts each time.
const FontAtlas& atlas() {
    static std::vector<std::string> messages;
    static std::unique_ptr<FontAtlas> font = FontAtlas::build(
        {{std::filesystem::path(VH_SOURCE_DIR) / "assets/fonts/DejaVuSans.ttf"},
         {std::filesystem::path(VH_SOURCE_DIR) / "assets/fonts/DejaVuSans-Bold.ttf"}},
        messages);
    return *font;
}

} // namespace

TEST(CanvasScaler, MatchesWidthHeightOrABlendInLogScale) {
    struct Case {
        ScreenMatchMode mode;
        float match;
        ScreenSize screen;
        float expected;
        const char* what;
    };
    using M = ScreenMatchMode;
    // Against the 1280 x 720 reference, 960 x 720 gives ratios of 0.75 across and 1 down: Expand
    // takes the smaller, Shrink the larger. A half match averages their logarithms, so the result
    // is sqrt(0.75 * 1), about 0.866, not 0.875. For 640 x 1440 the ratios are 0.5 and 2, and
    // sqrt(0.5 * 2) is 1. A match of 7 acts as 1 and NaN as 0.5.
    const Case cases[] = {
        {M::Expand, 0.5f, {1280, 720}, 1.0f, "reference screen"},
        {M::Expand, 0.5f, {960, 720}, 0.75f, "4:3 fits the width"},
        {M::Expand, 0.5f, {1560, 720}, 1.0f, "a wide phone fits the height"},
        {M::Shrink, 0.5f, {960, 720}, 1.0f, "shrink covers"},
        {M::MatchWidthOrHeight, 0.0f, {960, 720}, 0.75f, "width"},
        {M::MatchWidthOrHeight, 1.0f, {960, 720}, 1.0f, "height"},
        {M::MatchWidthOrHeight, 0.5f, {640, 1440}, 1.0f, "half and double meet at one"},
        {M::MatchWidthOrHeight, 0.5f, {960, 720}, std::sqrt(0.75f), "the geometric mean"},
        {M::MatchWidthOrHeight, 7.0f, {960, 720}, 1.0f, "match clamped to 1"},
        {M::MatchWidthOrHeight, NAN, {960, 720}, std::sqrt(0.75f), "a broken match is a half"},
    };
    for (const Case& c : cases) {
        CanvasScaler s;
        s.screen_match_mode = c.mode;
        s.match_width_or_height = c.match;
        EXPECT_NEAR(s.scale_for(c.screen.width, c.screen.height), c.expected, 1e-5f) << c.what;
    }
}

TEST(CanvasScaler, ScalesTheWidgetsUnderItAndNoOthers) {
    Engine e;
    Object* canvas = e.scene().create_object("Canvas");
    auto* scaler = canvas->add_component<CanvasScaler>();
    scaler->screen_match_mode = ScreenMatchMode::MatchWidthOrHeight;
    scaler->match_width_or_height = 1.0f;
    auto* under = e.scene().create_object("Under", &canvas->transform())->add_component<Image>();
    auto* outside = e.scene().create_object("Outside")->add_component<Image>();
    for (Image* w : {under, outside}) {
        w->anchor = {0.5f, 0.5f};
        w->size = {100, 100};
        w->offset = {100, 0};
    }
    const ScreenSize screen{960, 720};
    // The centre is (480, 360) moved right by 100, and half the size is 50, so x runs from 530 to
    // 630.
    expect_rect(widget_rect(*under, screen), {{530, 310}, {630, 410}}, "by height: scale 1");
    // Without a scaler above it the widget gets min(960 / 1280, 720 / 720) = 0.75, which shrinks
    // its offset and size alike: the centre is 480 + 75 = 555 and half the width 37.5, so x runs
    // from 517.5 to 592.5.
    expect_rect(widget_rect(*outside, screen), {{517.5f, 322.5f}, {592.5f, 397.5f}},
                "no scaler: the smaller ratio");
    EXPECT_FLOAT_EQ(widget_placement(*under, screen).ui_scale, 1.0f);
    // A disabled scaler counts as none, so the widget falls back to the smaller ratio.
    scaler->enabled = false;
    EXPECT_FLOAT_EQ(widget_placement(*under, screen).ui_scale, 0.75f);
}

TEST(StretchAnchors, ASpanStretchesWithItsFrameAndTheSizeInsetsIt) {
    Engine e;
    auto* shade = e.scene().create_object("Shade")->add_component<Image>();
    shade->anchor = {0, 0};
    shade->anchor_max = {1, 1};
    shade->size = {0, 0};
    struct Case {
        Vec2 anchor, anchor_max, size, offset;
        ScreenSize screen;
        ScreenRect expected;
        const char* what;
    };
    // On an axis that spans, size is added to the span, so -40 takes 20 px off each side. In the
    // last case anchor_max.y lies below anchor.y, which turns the span off for y alone: at scale
    // 0.75 the centre is 360 + 7.5 = 367.5 and the height 75, giving 330 to 405, while x still
    // runs from 0.25 * 960 = 240 to 0.75 * 960 = 720.
    const Case cases[] = {
        {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {960, 720}, {{0, 0}, {960, 720}}, "the whole window"},
        {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {720, 1280}, {{0, 0}, {720, 1280}}, "portrait too"},
        {{0, 0}, {1, 1}, {-40, -40}, {0, 0}, {1280, 720}, {{20, 20}, {1260, 700}}, "inset"},
        {{0, 0.9f}, {1, 1}, {0, 0}, {0, 0}, {1280, 720}, {{0, 648}, {1280, 720}}, "a top band"},
        {{0.25f, 0.5f},
         {0.75f, -1},
         {0, 100},
         {0, 10},
         {960, 720},
         {{240, 330}, {720, 405}},
         "spans x only; y keeps a point anchor"},
    };
    // One widget serves all the cases, so each has to set all four fields or it would inherit
    // values from the case before.
    for (const Case& c : cases) {
        shade->anchor = c.anchor;
        shade->anchor_max = c.anchor_max;
        shade->size = c.size;
        shade->offset = c.offset;
        expect_rect(widget_rect(*shade, c.screen), c.expected, c.what);
    }
}

// A 32-character name in the level's name label (220 x 44, 30 px) at 4:3.
class LabelFit : public ::testing::Test {
protected:
    // No scaler is above the label, so at 960 x 720 the scale is 0.75: the rectangle is 165 x 33
    // px on screen and the 30 px font is 22.5 px.
    LabelFit() {
        label_ = e_.scene().create_object("Name")->add_component<Label>();
        label_->size = {220, 44};
        label_->font_size = 30;
        label_->min_font_size = 10;
        label_->text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    }
    // The laid-out glyphs' bounds, and the characters drawn.
    ScreenRect lay_out() {
        glyphs_.clear();
        // The placement is worked out anew on each call, so a test may change the label's size,
        // font or text and simply lay it out again.
        const WidgetPlacement p = widget_placement(*label_, screen_);
        lay_out_label(atlas(), *label_, p, Color(1.0f), chars_, scratch_, glyphs_);
        // Starts inside out, so the first glyph sets both corners. With no glyphs it stays that
        // way and inside() answers true, which is why the tests also look at the characters or the
        // glyph count.
        ScreenRect b{Vec2(1e9f), Vec2(-1e9f)};
        for (const GlyphQuad& g : glyphs_) {
            b.min = glm::min(b.min, g.min);
            b.max = glm::max(b.max, g.max);
        }
        return b;
    }
    ScreenRect rect() const { return widget_rect(*label_, screen_); }
    bool inside(const ScreenRect& b) const {
        ScreenRect r = rect();
        return b.min.x >= r.min.x && b.max.x <= r.max.x && b.min.y >= r.min.y && b.max.y <= r.max.y;
    }
    // The engine owns the scene and with it the label, so label_ is valid only as long as e_ is.
    Engine e_;
    Label* label_ = nullptr;
    ScreenSize screen_{960, 720};
    // The characters as last laid out, after any cut; the tests read the ellipsis from here.
    std::vector<StyledChar> chars_;
    TextLayoutScratch scratch_;
    std::vector<GlyphQuad> glyphs_;
};

TEST_F(LabelFit, WrapSpillsAShrinkFitsAndEllipsisCuts) {
    label_->overflow = engine::LabelOverflow::Wrap;
    EXPECT_FALSE(inside(lay_out())) << "a name without spaces runs past the rectangle";

    label_->overflow = engine::LabelOverflow::Shrink;
    ScreenRect shrunk = lay_out();
    EXPECT_TRUE(inside(shrunk));
    // One quad per letter, as the name has no spaces: 32 quads mean that Shrink dropped nothing to
    // make it fit.
    EXPECT_EQ(glyphs_.size(), 32u) << "every letter drawn, smaller";
    EXPECT_EQ(chars_.back().code_point, uint32_t('5'));

    label_->overflow = engine::LabelOverflow::Ellipsis;
    EXPECT_TRUE(inside(lay_out()));
    EXPECT_EQ(chars_.back().code_point, 0x2026u) << "cut, ending in an ellipsis";
    EXPECT_LT(glyphs_.size(), 32u);
    EXPECT_EQ(chars_.front().code_point, uint32_t('A'));
}

TEST_F(LabelFit, AnArrangementsTextSizeScalesTheSizesTheTextsTagsSet) {
    label_->text = "A<size=15>B</size>";
    label_->size = {600, 200};
    auto* upright = label_->object().add_component<PortraitLayout>();
    upright->size = {600, 200};
    upright->font_size = 60; // twice the label's own 30

    lay_out(); // a landscape screen: the label's own sizes
    ASSERT_EQ(chars_.size(), 2u);
    EXPECT_FLOAT_EQ(chars_[0].style.size, 30.0f);
    EXPECT_FLOAT_EQ(chars_[1].style.size, 15.0f);

    screen_ = ScreenSize{720, 1280};
    lay_out();
    ASSERT_EQ(chars_.size(), 2u);
    EXPECT_FLOAT_EQ(chars_[0].style.size, 60.0f);
    EXPECT_FLOAT_EQ(chars_[1].style.size, 30.0f) << "the tagged size grows with the label";
}

TEST_F(LabelFit, ShrinkStopsAtTheMinimumSizeAndThenCuts) {
    label_->overflow = engine::LabelOverflow::Shrink;
    label_->text = "kisa";
    lay_out();
    // Taken under Shrink and compared below with the same text under Wrap, which keeps the set
    // font size. Equal heights show that Shrink leaves text alone when it already fits.
    const float full_height = glyphs_[0].max.y - glyphs_[0].min.y;
    label_->overflow = engine::LabelOverflow::Wrap;
    lay_out();
    EXPECT_FLOAT_EQ(glyphs_[0].max.y - glyphs_[0].min.y, full_height) << "fits: not shrunk";

    label_->overflow = engine::LabelOverflow::Shrink;
    // Too long even at min_font_size, so shrinking alone cannot bring it inside and the text is
    // cut as well.
    label_->text = std::string(120, 'W');
    EXPECT_TRUE(inside(lay_out()));
    EXPECT_EQ(chars_.back().code_point, 0x2026u);
    // At the floor: 10 px at the 4:3 scale, so a W is about 14 * 0.75 * its em height tall.
    label_->text = "W";
    label_->overflow = engine::LabelOverflow::Wrap;
    // Wrap draws at the set size, so a single W at 10 px gives the height that the shrunk text
    // should reach when min_font_size is 10.
    label_->font_size = 10;
    lay_out();
    const float floor_height = glyphs_[0].max.y - glyphs_[0].min.y;
    label_->font_size = 30;
    label_->overflow = engine::LabelOverflow::Shrink;
    label_->text = std::string(120, 'W');
    lay_out();
    // Equal heights prove that the size stopped at the minimum; a smaller first glyph would mean
    // that Shrink went on past it.
    EXPECT_NEAR(glyphs_[0].max.y - glyphs_[0].min.y, floor_height, 0.05f);
}

TEST_F(LabelFit, EllipsisDropsLinesPastTheBottomAndLeavesFittingTextAlone) {
    label_->overflow = engine::LabelOverflow::Ellipsis;
    label_->text = "Ali\nVeli\nGüç";
    // On screen this is 165 x 30 px for a 22.5 px font, so a second line would not fit.
    label_->size = {220, 40}; // room for one 30 px line
    ScreenRect b = lay_out();
    EXPECT_TRUE(inside(b));
    ASSERT_FALSE(chars_.empty());
    EXPECT_EQ(chars_.front().code_point, uint32_t('A'));
    EXPECT_EQ(chars_.back().code_point, 0x2026u);
    EXPECT_EQ(chars_.size(), 4u) << "\"Ali…\"";

    label_->size = {220, 200};
    lay_out();
    // Line breaks stay in the list as characters: 3 + 1 + 4 + 1 + 3 = 12.
    EXPECT_EQ(chars_.size(), 12u) << "all three lines fit: unchanged";
    EXPECT_EQ(chars_.back().code_point, uint32_t(0xE7)) << "ç, not cut";
}

TEST(TouchControls, HideForAKeyboardUntilTheFirstTouch) {
    Engine e;
    Object* controls = e.scene().create_object("Controls");
    controls->add_component<TouchControls>();
    // A child of the watcher, since TouchControls hides what is under it and stays active itself.
    // If it went inactive too, it could not bring the controls back on a touch.
    Object* jump = e.scene().create_object("Jump", &controls->transform());
    auto* button = jump->add_component<Button>();
    button->anchor = {0.9f, 0.2f};
    button->size = {100, 100};
    const ScreenSize screen{1280, 720};
    UiPointer pointer;

    e.frame();
    EXPECT_TRUE(jump->active_self()) << "nothing used yet: shown, as on a phone";
    // Queued input takes effect in the next frame, so each step here queues first, then runs a
    // frame, then looks.
    e.input().queue_key(Key::W, true);
    e.frame();
    EXPECT_FALSE(jump->active_self()) << "a keyboard and no touch";
    EXPECT_TRUE(controls->active_self()) << "the watcher itself stays";
    e.input().queue_key(Key::W, false);
    // The point (10, 10) is far from the button, whose centre is (1152, 144), so no press of a
    // control plays a part: only the kind of pointer counts.
    pointer.down(e, UiPointer::kMouse, {10, 10}, screen);
    pointer.up(e, UiPointer::kMouse, {10, 10}, screen);
    e.frame();
    EXPECT_FALSE(jump->active_self()) << "a mouse click is no touch";
    // reset() clears the current input but not the record of which devices were used, or the
    // controls would reappear for a keyboard player after each loss of focus.
    e.input().reset();
    EXPECT_FALSE(e.input().touch_seen());
    EXPECT_TRUE(e.input().keyboard_seen()) << "losing the focus keeps what was seen";

    // An id other than kMouse counts as a finger.
    pointer.down(e, 7, {10, 10}, screen);
    pointer.up(e, 7, {10, 10}, screen);
    e.frame();
    EXPECT_TRUE(jump->active_self()) << "the first touch shows them";
    e.input().queue_key(Key::W, true);
    e.frame();
    EXPECT_TRUE(jump->active_self()) << "and they stay once a touch was seen";
}
