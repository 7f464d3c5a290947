// The window skips drawing a frame that would look like the last: the fingerprint of what the
// renderer is about to draw must change with everything drawn and stay put when nothing is.
#include <gtest/gtest.h>

#include "app/frame_signature.h"
#include "engine/ads/ad_sdk.h"
#include "engine/math/rotation.h"
#include "engine/render/voxel_box.h"
#include "engine/render/voxel_model.h"
#include "engine/render_fixture.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"

namespace {

// The local test layer, whose shown ads the fingerprint must see.
engine::EngineOptions test_ads() {
    engine::EngineOptions o;
    o.config["ads"] = "test";
    return o;
}

class Signature : public render_testing::OffscreenContextTest {
protected:
    void SetUp() override {
        OffscreenContextTest::SetUp();
        if (IsSkipped())
            return;
        renderer = std::make_unique<engine::Renderer>(
            engine::GlContext::proc_loader(), context_->is_es(), engine.assets_dir(), engine.log());
        label_object = engine.scene().create_object("Title");
        label = label_object->add_component<engine::Label>();
        label->text = "VOXEL HAMMER";
        box_object = engine.scene().create_object("Box");
        box = box_object->add_component<engine::VoxelBox>();
        engine.frame();
    }
    // The renderer prepares the frame as the window would draw it; its placement fingerprint.
    std::optional<uint64_t> placement(size_t limit = app::kSignatureLimit) {
        renderer->prepare(engine.scene(), int(screen.width), int(screen.height), highlight);
        return renderer->placement_fingerprint(limit);
    }
    // Both fingerprints together: what the window compares in a still frame.
    std::pair<uint64_t, uint64_t> sig() {
        auto s = placement();
        EXPECT_TRUE(s.has_value());
        return {s.value_or(0), renderer->content_fingerprint()};
    }
    // One frame of the window loop: the game's frame, then whether it is drawn.
    bool drawn_frame(app::RedrawFilter& filter) {
        engine.frame();
        return filter.should_draw(
            placement(), [&] { return renderer->content_fingerprint(); }, false);
    }
    engine::Engine engine{test_ads()};
    std::unique_ptr<engine::Renderer> renderer;
    engine::Object *label_object = nullptr, *box_object = nullptr;
    engine::Label* label = nullptr;
    engine::VoxelBox* box = nullptr;
    engine::ScreenSize screen{1280, 720};
    engine::UiHighlight highlight;
};

} // namespace

TEST_F(Signature, StillFramesMatchAndEachDrawnChangeShows) {
    const auto still = sig();
    engine.frame();
    EXPECT_EQ(sig(), still) << "a frame in which nothing changed";

    // A visible change and the step that takes it back. `undo` must restore exactly the starting
    // value, such as 0.8 for the box's red, or the comparison with `still` fails after it.
    struct Change {
        const char* what;
        std::function<void()> make, undo;
    };
    // Lives outside the table because one lambda creates the button and another destroys it; both
    // capture this variable by reference.
    engine::Button* button = nullptr;
    const Change changes[] = {
        {"label text", [&] { label->text = "VOXEL"; }, [&] { label->text = "VOXEL HAMMER"; }},
        {"label colour", [&] { label->color.g = 0.5f; }, [&] { label->color.g = 1.0f; }},
        {"widget disabled", [&] { label->enabled = false; }, [&] { label->enabled = true; }},
        {"object hidden", [&] { box_object->set_active(false); },
         [&] { box_object->set_active(true); }},
        {"box moved",
         [&] {
             box_object->transform().set_position({0, 1, 0});
         },
         [&] {
             box_object->transform().set_position({0, 0, 0});
         }},
        {"box colour", [&] { box->color.r = 0.25f; }, [&] { box->color.r = 0.8f; }},
        {"screen size",
         [&] {
             screen = {800, 600};
         },
         [&] {
             screen = {1280, 720};
         }},
        {"button pressed",
         [&] {
             button = label_object->add_component<engine::Button>();
             highlight.pressed[0] = button;
         },
         [&] {
             // The highlight lets go of the button before it is destroyed, so it never holds a
             // pointer to a dead component.
             highlight.pressed[0] = nullptr;
             engine.scene().destroy(*button);
             // Destroyed things leave the scene at the end of a frame, so one has to pass before
             // the fingerprint can be back to its old value.
             engine.frame();
         }},
    };
    // The changes run one after another on the same scene, each undone before the next. Equality
    // after the undo also shows that the fingerprint depends on the present state only, not on how
    // many changes came before.
    for (const Change& c : changes) {
        c.make();
        EXPECT_NE(sig(), still) << c.what;
        c.undo();
        EXPECT_EQ(sig(), still) << c.what << " undone";
    }
}

TEST_F(Signature, AFocusedFieldsCaretBlinksAndAFullScreenAdAlwaysDraws) {
    auto* field = engine.scene().create_object("Name")->add_component<engine::InputField>();
    field->focused = true;
    const auto first = sig();
    engine.set_delta_time(0.3f);
    engine.frame();
    engine.frame(); // 0.6 s on: the caret's phase has turned
    EXPECT_NE(sig().first, first.first);

    engine::InterstitialAd ad = engine.ads().create_interstitial("i");
    engine.ads().load_interstitial(ad, engine.ads().build_request());
    for (int i = 0; i < 5; ++i)
        engine.frame();
    engine.ads().show_interstitial(ad);
    ASSERT_TRUE(engine.ads().overlay_showing());
    EXPECT_FALSE(placement().has_value());
}

TEST_F(Signature, ABusySceneHasNoFingerprint) {
    EXPECT_TRUE(placement(2).has_value());
    EXPECT_FALSE(placement(1).has_value());
}

TEST_F(Signature, AModelTurningInPlaceIsDrawnEveryFrameAndAStillSceneIsNot) {
    engine::Object* camera = engine.scene().create_object("Camera");
    camera->add_component<engine::Camera>();
    camera->transform().set_position({0, 1, -6});
    engine::Object* hero = engine.scene().create_object("Hero");
    hero->add_component<engine::VoxelModel>()->file = "player.vox";
    app::RedrawFilter filter;
    EXPECT_TRUE(drawn_frame(filter)); // the first frame
    EXPECT_TRUE(drawn_frame(filter)); // held still: drawn once more, now with its content known
    ASSERT_EQ(renderer->stats().models, 1u);
    EXPECT_FALSE(drawn_frame(filter)) << "a still scene";
    EXPECT_FALSE(drawn_frame(filter)) << "a still scene";

    for (int step = 1; step <= 30; ++step) {
        hero->transform().set_rotation(engine::angle_axis(6.0f * float(step), {0, 1, 0}));
        EXPECT_TRUE(drawn_frame(filter)) << "turned to " << 6 * step << " degrees";
    }
    EXPECT_TRUE(drawn_frame(filter)); // stopped: drawn once more with its content
    EXPECT_FALSE(drawn_frame(filter)) << "still again";
}

TEST(RedrawFilter, DrawsWhatChangedAndFingerprintsContentOnlyOnceThePlacementHolds) {
    // The filter remembers what it was shown last, so the calls below form one sequence and their
    // order matters.
    app::RedrawFilter filter;
    int content_calls = 0;
    uint64_t content = 7;
    // Passes the content as a callback and counts its calls, which shows when the filter really
    // asks for it.
    auto draw = [&](std::optional<uint64_t> placement, bool forced = false) {
        return filter.should_draw(
            placement,
            [&] {
                ++content_calls;
                return content;
            },
            forced);
    };
    EXPECT_TRUE(draw(1)); // the first frame
    EXPECT_TRUE(draw(2)); // moving: drawn, content never looked at
    EXPECT_TRUE(draw(3));
    EXPECT_EQ(content_calls, 0);
    // The placement equals the last one, so the content is asked for now, for the first time. With
    // no earlier content to compare it with, the frame is drawn; from the next call on 7 equals 7
    // and drawing stops.
    EXPECT_TRUE(draw(3)); // held still: drawn once more, now with its content known
    EXPECT_EQ(content_calls, 1);
    EXPECT_FALSE(draw(3)); // the same picture: skipped
    EXPECT_FALSE(draw(3));
    content = 8; // a label's text changed where nothing moved
    // The placement is still 3, so only the content, 8 against 7, causes this frame.
    EXPECT_TRUE(draw(3));
    EXPECT_FALSE(draw(3));
    EXPECT_TRUE(draw(3, true));      // exposed, or a second without drawing
    EXPECT_TRUE(draw(std::nullopt)); // no fingerprint: always drawn
    EXPECT_TRUE(draw(std::nullopt));
    // The same 3 as before, but the frames without a fingerprint came in between, so it counts as
    // new.
    EXPECT_TRUE(draw(3));
}
