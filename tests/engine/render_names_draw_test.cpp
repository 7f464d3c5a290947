// Players' names in scripts beyond Latin drawn for real on an offscreen GL context: Greek,
// Chinese, Arabic and Korean names show ink and no hollow boxes, and names drawn after the atlas
// grew look exactly as before (the texture follows the atlas).
#include <gtest/gtest.h>

#include "render_fixture.h"

#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/text/font_atlas.h"
#include "engine/text/utf8_decode.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 360;

class NamesDrawing : public render_testing::OffscreenContextTest {
protected:
    void SetUp() override {
        OffscreenContextTest::SetUp();
        if (IsSkipped())
            return;
        renderer = std::make_unique<Renderer>(GlContext::proc_loader(), context_->is_es(),
                                              engine.assets_dir(), engine.log());
        Object* cam = engine.scene().create_object("Camera");
        cam->tag = "MainCamera";
        cam->add_component<Camera>()->background = {0, 0, 0, 1};
        label = engine.scene().create_object("Name")->add_component<Label>();
        label->anchor = {0.5f, 0.5f};
        label->size = {1200, 300};
        label->font_size = 120;
    }
    void TearDown() override { renderer.reset(); }

    RgbaImage draw(const std::string& text) {
        label->text = text;
        RgbaImage image;
        renderer->draw_to_image(engine.scene(), kWidth, kHeight, image);
        return image;
    }
    static int bright_pixels(const RgbaImage& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                n += image.at(x, y)[0] > 128;
        return n;
    }
    static int differing_pixels(const RgbaImage& a, const RgbaImage& b) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                n += std::abs(int(a.at(x, y)[0]) - int(b.at(x, y)[0])) > 64;
        return n;
    }
    // Every letter of `name` comes from some font, not the hollow box.
    ::testing::AssertionResult no_missing_letters(std::string_view name) const {
        const FontAtlas& font = renderer->font();
        for (size_t i = 0; i < name.size();) {
            const uint32_t cp = next_code_point(name, i);
            if (!font.has_glyph(cp, false) || font.glyph(cp, false).uv0 == font.missing_glyph().uv0)
                return ::testing::AssertionFailure() << "U+" << std::hex << cp << " is missing";
        }
        return ::testing::AssertionSuccess();
    }

    Engine engine;
    Label* label = nullptr;
    std::unique_ptr<Renderer> renderer;
};

const char* const kGreek = "Ελένη";
const char* const kChinese = "王小明";
const char* const kArabic = "علي";
const char* const kKorean = "김민준";
// As many hollow boxes as the names have letters: what a name would look like without its fonts.
const char* const kThreeBoxes = "\U00013000\U00013000\U00013000";

} // namespace

TEST_F(NamesDrawing, GreekChineseAndArabicNamesShowTheirLetters) {
    const RgbaImage boxes = draw(kThreeBoxes);
    ASSERT_GT(bright_pixels(boxes), 200) << "the hollow box draws";
    for (const char* name : {kGreek, kChinese, kArabic, kKorean}) {
        const RgbaImage image = draw(name);
        EXPECT_GT(bright_pixels(image), 400) << name;
        EXPECT_TRUE(no_missing_letters(name)) << name;
        EXPECT_GT(differing_pixels(image, boxes), 400) << name << " looks like boxes";
    }
    // Chinese ink is dense: more of it than in three boxes' outlines.
    EXPECT_GT(bright_pixels(draw(kChinese)), bright_pixels(boxes));
}

TEST_F(NamesDrawing, NamesLookTheSameAfterTheAtlasGrew) {
    const RgbaImage before = draw(kChinese);
    const int height = renderer->font().height();
    // Hundreds of ideographs fill the atlas past its first size.
    std::string many;
    for (uint32_t cp = 0x4E00; cp < 0x4E00 + 400; ++cp) {
        many += char(0xE0 | (cp >> 12));
        many += char(0x80 | ((cp >> 6) & 0x3F));
        many += char(0x80 | (cp & 0x3F));
    }
    draw(many);
    ASSERT_GT(renderer->font().height(), height) << "the atlas did not grow";
    EXPECT_EQ(differing_pixels(draw(kChinese), before), 0);
    EXPECT_TRUE(no_missing_letters(many));
}
