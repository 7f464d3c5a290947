// Turns a scene's UI elements into quads for one frame: images and sprites, buttons (dimmed
// when disabled, darker while pressed), sliders, input fields with a caret, and labels.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "engine/render/quad_batch.h"
#include "engine/text/font_atlas.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_layout.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class Scene;
class Object;
class Button;
class Image;
class Label;
class Slider;
class InputField;
class SpriteStore;

// Pointer state the drawing shows; valid for the call only.
struct UiHighlight {
    std::array<const Button*, 4> pressed{}; // held by some pointer; one per finger, at most four
    const Button* hovered = nullptr;
    bool is_pressed(const Button* b) const {
        return std::find(pressed.begin(), pressed.end(), b) != pressed.end();
    }
};

// A label's glyphs in its placement, as drawn: wrapped, shrunk or cut by its `overflow`, then
// scaled with its object. Appends to `out`; `chars` and `scratch` are the caller's storage.
void lay_out_label(const FontAtlas& font, const Label& label, const WidgetPlacement& placement,
                   const Color& tint, std::vector<StyledChar>& chars, TextLayoutScratch& scratch,
                   std::vector<GlyphQuad>& out);

class UiBuilder {
public:
    UiBuilder(const FontAtlas& font, unsigned font_texture, SpriteStore& sprites)
        : font_(font), font_texture_(font_texture), sprites_(sprites) {}

    void build(const Scene& scene, const ScreenSize& screen, const UiHighlight& highlight,
               QuadBatch& out);
    // The UI elements the last build drew.
    size_t drawn_count() const { return drawn_; }
    // A line of text centred in `r` (screen pixels), `size` scaled like a label's; for what the
    // engine draws over the scene's UI (the ads).
    void add_text(const ScreenRect& r, const std::string& text, float size, const Color& color,
                  const ScreenSize& screen, QuadBatch& out);

private:
    struct ObjectState; // what the elements of one object share: its button's look
    void draw_object(const Object& o, float time, QuadBatch& out);
    void draw_image(const Image& image, const ObjectState& st, QuadBatch& out);
    void draw_button_frame(const ScreenRect& r, const ObjectState& st, QuadBatch& out);
    void draw_slider(const Slider& slider, const ObjectState& st, QuadBatch& out);
    void draw_input_field(const InputField& field, const ObjectState& st, float time,
                          QuadBatch& out);
    void draw_label(const Label& label, const ObjectState& st, QuadBatch& out);
    void draw_sprite(const ScreenRect& r, const std::string& sprite, const Color& color,
                     float ui_scale, QuadBatch& out);
    // Moves the laid-out glyphs left by `shift` and adds those not left of `clip_left`.
    void add_glyphs(float shift, float clip_left, QuadBatch& out);

    const FontAtlas& font_;
    unsigned font_texture_;
    SpriteStore& sprites_;
    ScreenSize screen_;
    UiHighlight highlight_;
    size_t drawn_ = 0;
    // Reused every frame.
    std::vector<StyledChar> chars_;
    std::vector<GlyphQuad> glyphs_;
    TextLayoutScratch layout_;
};

} // namespace engine
