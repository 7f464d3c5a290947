// Widget placement by pivot and by the parent widget's rectangle: bars that fill from one end and
// labels that ride along them, and that scenes which say neither keep their old layout.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_layout.h"
#include "support/recorder.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

void expect_rect(const ScreenRect& r, ScreenRect expected, const char* what) {
    EXPECT_NEAR(r.min.x, expected.min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, expected.min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, expected.max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, expected.max.y, 1e-3f) << what;
}

class Anchors : public ::testing::Test {
protected:
    template <typename W>
    W* widget(const char* name, Object* parent, Vec2 anchor, Vec2 size, Vec2 offset = {0, 0}) {
        Object* o = engine.scene().create_object(name, parent ? &parent->transform() : nullptr);
        W* w = o->add_component<W>();
        w->anchor = anchor;
        w->size = size;
        w->offset = offset;
        return w;
    }
    Engine engine;
    ScreenSize screen{1280, 720};
};

} // namespace

TEST_F(Anchors, ThePivotIsThePointPlacedAndTheCentreOfScaling) {
    Image* w = widget<Image>("Fill", nullptr, {0.25f, 0.5f}, {200, 100});
    struct Case {
        Vec2 pivot;
        Vec3 scale;
        ScreenSize screen;
        ScreenRect expected;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0.5f}, {1, 1, 1}, {1280, 720}, {{320, 310}, {520, 410}}, "left end at the anchor"},
        {{0, 0.5f}, {0.25f, 1, 1}, {1280, 720}, {{320, 310}, {370, 410}}, "shrinks to the left"},
        {{0, 0.5f}, {0, 1, 1}, {1280, 720}, {{320, 310}, {320, 410}}, "empty: no width"},
        {{1, 0}, {0.5f, 2, 1}, {1280, 720}, {{220, 360}, {320, 560}}, "grows up and left"},
        {{0, 0}, {1, 1, 1}, {2560, 1440}, {{640, 720}, {1040, 920}}, "sizes follow the screen"},
    };
    for (const Case& c : cases) {
        w->pivot = c.pivot;
        w->object().transform().set_local_scale(c.scale);
        expect_rect(widget_rect(*w, c.screen), c.expected, c.what);
    }
}

TEST_F(Anchors, AChildAnchoredInItsParentRidesAlongThePointOfTheParentsScaledRect) {
    // A bar frame at the top, scaled up on an alert; a label anchored at 25 % of its width.
    Image* bar = widget<Image>("Bar", nullptr, {0.5f, 0.9f}, {400, 40});
    Label* label = widget<Label>("Combo", &bar->object(), {0.25f, 0.5f}, {100, 30}, {0, -20});
    label->in_parent = true;
    expect_rect(widget_rect(*label, screen), {{490, 613}, {590, 643}}, "at rest");

    bar->object().transform().set_local_scale({1.4f, 1.4f, 1.4f});
    // The frame spans (360, 620) to (920, 676); the label is scaled with it, the offset is not.
    expect_rect(widget_rect(*bar, screen), {{360, 620}, {920, 676}}, "the frame");
    expect_rect(widget_rect(*label, screen), {{430, 607}, {570, 649}}, "carried along");

    // The label moves with the ratio it is anchored at.
    label->anchor = {1.0f, 0.5f};
    expect_rect(widget_rect(*label, screen), {{850, 607}, {990, 649}}, "at the right end");
    // On a screen twice the size the offset doubles too.
    expect_rect(widget_rect(*label, {2560, 1440}), {{1700, 1214}, {1980, 1298}}, "twice");
}

TEST_F(Anchors, NestedParentsChainAndObjectsWithoutAWidgetAreSkipped) {
    Image* frame = widget<Image>("Frame", nullptr, {0, 0}, {400, 200});
    frame->pivot = {0, 0}; // from (0, 0) to (400, 200)
    Object* group = engine.scene().create_object("Group", &frame->object().transform());
    Image* inner = widget<Image>("Inner", group, {0.5f, 1.0f}, {100, 50});
    inner->in_parent = true;
    inner->pivot = {0.5f, 1.0f}; // hangs from the top middle of the frame
    Label* text = widget<Label>("Text", &inner->object(), {1, 0}, {10, 10}, {5, 0});
    text->in_parent = true;
    expect_rect(widget_rect(*inner, screen), {{150, 150}, {250, 200}}, "inner");
    expect_rect(widget_rect(*text, screen), {{250, 145}, {260, 155}}, "text at inner's corner");

    // Without in_parent the anchors are on the screen, whatever the parents are.
    text->in_parent = false;
    expect_rect(widget_rect(*text, screen), {{1280, -5}, {1290, 5}}, "on the screen");
    // A root widget in its parent has the screen as its parent.
    frame->in_parent = true;
    expect_rect(widget_rect(*frame, screen), {{0, 0}, {400, 200}}, "root");
}

TEST(AnchorDefaults, ScenesThatSayNothingKeepTheirLayout) {
    testing_support::TempDir dir;
    dir.write("scenes/build.json", R"({"0": "ui.json"})");
    dir.write("scenes/ui.json", R"({"objects": [
        {"name": "Bar", "components": [{"class": "Image", "anchor": [0.5, 0.9], "size": [400, 40]}],
         "children": [
            {"name": "Old", "components": [{"class": "Label", "anchor": [0.25, 0.5], "size": [100, 30]}]},
            {"name": "New", "components": [{"class": "Label", "anchor": [0.25, 0.5], "size": [100, 30],
                                            "pivot": [0, 1], "inParent": true}]}]}]})");
    Engine engine(testing_support::options_with_assets(dir.path()));
    engine.open_scene(0);
    engine.frame();
    const Label* old_label = engine.scene().find_path("Bar/Old")->get_component<Label>();
    const Label* new_label = engine.scene().find_path("Bar/New")->get_component<Label>();
    EXPECT_EQ(old_label->pivot, Vec2(0.5f, 0.5f));
    EXPECT_FALSE(old_label->in_parent);
    EXPECT_EQ(new_label->pivot, Vec2(0, 1));
    EXPECT_TRUE(new_label->in_parent);
    // Centred on its anchor of the screen, as before pivots and parents.
    ScreenRect r = widget_rect(*old_label, ScreenSize{1280, 720});
    EXPECT_EQ(r.min, Vec2(270, 345));
    EXPECT_EQ(r.max, Vec2(370, 375));
    r = widget_rect(*new_label, ScreenSize{1280, 720});
    expect_rect(r, {{540, 618}, {640, 648}}, "top left at 25 % of the bar's width");
}
