// UI drawing rules. Elements on one object share its rectangle and are drawn in the order of
// their components; a button's look (disabled, pressed, hovered) tints everything on its object.
#include "engine/ui/ui_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/sprite_store.h"
#include "engine/text/utf8_decode.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_draw_order.h"

namespace engine {

namespace {

// Button tints, multiplied into the colours of everything on the button's object.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr Color kPressedTint{0.75f, 0.75f, 0.75f, 1.0f};
constexpr Color kHoveredTint{1.06f, 1.06f, 1.06f, 1.0f};

// Looks for elements that have no picture of their own.
constexpr Color kButtonFace{0.20f, 0.47f, 0.85f, 1.0f};
constexpr Color kButtonEdge{0.11f, 0.27f, 0.55f, 1.0f};
constexpr Color kTrack{0.10f, 0.11f, 0.14f, 0.85f};
constexpr Color kFill{0.36f, 0.80f, 0.36f, 1.0f};
constexpr Color kFieldFace{0.97f, 0.97f, 0.98f, 1.0f};
constexpr Color kFieldEdge{0.30f, 0.34f, 0.42f, 1.0f};
constexpr Color kFieldFocusEdge{0.25f, 0.56f, 0.98f, 1.0f};
constexpr Color kFieldText{0.10f, 0.10f, 0.13f, 1.0f};
constexpr Color kPlaceholder{0.50f, 0.52f, 0.57f, 1.0f};

template <typename T> const T* first_of(const Object& o) {
    for (const auto& c : o.components())
        if (const T* t = dynamic_cast<const T*>(c.get()); t != nullptr && !t->destroying())
            return t;
    return nullptr;
}

// A frame: an edge colour around a face colour.
void add_frame(QuadBatch& out, const ScreenRect& r, float edge, const Color& edge_color,
               const Color& face) {
    out.add_rect(r.min, r.max, edge_color);
    out.add_rect(r.min + Vec2(edge), r.max - Vec2(edge), face);
}

} // namespace

struct UiBuilder::ObjectState {
    WidgetPlacement placement;
    ScreenRect rect; // placement.rect()
    Color tint{1.0f};
    bool has_image = false;
};

void UiBuilder::build(const Scene& scene, const ScreenSize& screen, const UiHighlight& highlight,
                      QuadBatch& out) {
    screen_ = screen;
    highlight_ = highlight;
    drawn_ = 0;
    const float time = scene.core().time();
    for_each_in_draw_order(scene, [&](const Object& o) { draw_object(o, time, out); });
}

void UiBuilder::draw_object(const Object& o, float time, QuadBatch& out) {
    ObjectState st;
    const Button* button = first_of<Button>(o);
    if (button != nullptr && button->enabled) {
        if (!button->interactable)
            st.tint = kDisabledTint;
        else if (highlight_.is_pressed(button))
            st.tint = kPressedTint;
        else if (button == highlight_.hovered)
            st.tint = kHoveredTint;
    }
    st.has_image = first_of<Image>(o) != nullptr;
    for (const auto& c : o.components()) {
        if (c->destroying() || !c->enabled)
            continue;
        const auto* w = dynamic_cast<const Widget*>(c.get());
        if (w == nullptr)
            continue;
        ++drawn_;
        st.placement = widget_placement(*w, screen_);
        st.rect = st.placement.rect();
        if (const auto* image = dynamic_cast<const Image*>(w))
            draw_image(*image, st, out);
        else if (dynamic_cast<const Button*>(w) != nullptr && !st.has_image)
            draw_button_frame(st.rect, st, out);
        else if (const auto* slider = dynamic_cast<const Slider*>(w))
            draw_slider(*slider, st, out);
        else if (const auto* field = dynamic_cast<const InputField*>(w))
            draw_input_field(*field, st, time, out);
        else if (const auto* label = dynamic_cast<const Label*>(w))
            draw_label(*label, st, out);
    }
}

void UiBuilder::draw_image(const Image& image, const ObjectState& st, QuadBatch& out) {
    Color color = image.color * st.tint;
    if (image.sprite.empty())
        out.add_rect(st.rect.min, st.rect.max, color);
    else
        draw_sprite(st.rect, image.sprite, color, st.placement.ui_scale, out);
}

void UiBuilder::draw_sprite(const ScreenRect& r, const std::string& name, const Color& color,
                            float ui_scale, QuadBatch& out) {
    const Sprite* s = sprites_.find(name);
    if (s == nullptr || s->plain_white) {
        out.add_rect(r.min, r.max, color);
        return;
    }
    if (s->border <= 0.0f) {
        out.add_rect(r.min, r.max, color, QuadMode::Sprite, s->texture);
        return;
    }
    // Nine-slice: corners keep their size, edges stretch one way, the middle both ways.
    Vec2 size = r.size();
    float edge = std::min({s->border * ui_scale, size.x * 0.5f, size.y * 0.5f});
    Vec2 uv_edge{s->border / float(s->width), s->border / float(s->height)};
    const float xs[4] = {r.min.x, r.min.x + edge, r.max.x - edge, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + edge, r.max.y - edge, r.max.y};
    // Texture rows run from the top, so v grows as y falls.
    const float us[4] = {0.0f, uv_edge.x, 1.0f - uv_edge.x, 1.0f};
    const float vs[4] = {1.0f, 1.0f - uv_edge.y, uv_edge.y, 0.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            out.add_rect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, color, QuadMode::Sprite,
                         s->texture, {us[i], vs[j + 1]}, {us[i + 1], vs[j]});
}

void UiBuilder::draw_button_frame(const ScreenRect& r, const ObjectState& st, QuadBatch& out) {
    if (sprites_.find("button") != nullptr) {
        draw_sprite(r, "button", st.tint, st.placement.ui_scale, out);
        return;
    }
    add_frame(out, r, 2.0f * st.placement.ui_scale, kButtonEdge * st.tint, kButtonFace * st.tint);
}

void UiBuilder::draw_slider(const Slider& slider, const ObjectState& st, QuadBatch& out) {
    const ScreenRect& r = st.rect;
    float range = slider.max_value - slider.min_value;
    float t = range != 0.0f ? (slider.value - slider.min_value) / range : 0.0f;
    t = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f);
    out.add_rect(r.min, r.max, kTrack);
    float inset = std::min(3.0f * st.placement.ui_scale, r.size().y * 0.25f);
    ScreenRect fill{r.min + Vec2(inset), r.max - Vec2(inset)};
    fill.max.x = fill.min.x + (fill.max.x - fill.min.x) * t;
    if (t > 0.0f)
        out.add_rect(fill.min, fill.max, kFill);
}

void UiBuilder::draw_input_field(const InputField& field, const ObjectState& st, float time,
                                 QuadBatch& out) {
    const ScreenRect& r = st.rect;
    const float s = st.placement.ui_scale;
    if (!st.has_image)
        add_frame(out, r, (field.focused ? 3.0f : 2.0f) * s,
                  (field.focused ? kFieldFocusEdge : kFieldEdge) * st.tint, kFieldFace * st.tint);
    const float pad = std::min(12.0f * s, r.size().x * 0.25f);
    const bool empty = field.text.empty();
    TextStyle style;
    const float font =
        st.placement.arranged_font_size > 0.0f ? st.placement.arranged_font_size : 30.0f;
    style.size = std::min(r.size().y * 0.5f, font * s);
    style.color = (empty ? kPlaceholder : kFieldText) * st.tint;
    style.italic = empty;
    TextBox box{{r.min.x + pad, r.min.y},
                {r.max.x - pad, r.max.y},
                HAlign::Left,
                VAlign::Middle,
                false,
                1.0f};
    // The text is typed, not marked up: its characters are shown as they are.
    chars_.clear();
    const std::string& shown = empty ? field.placeholder : field.text;
    for (size_t i = 0; i < shown.size();)
        chars_.push_back(StyledChar{next_code_point(shown, i), style});
    glyphs_.clear();
    Vec2 size = layout_text(font_, chars_, box, layout_, glyphs_);
    // Text longer than the box shows its end, where the player is typing; what falls off the
    // left edge is not drawn.
    float shift = std::max(0.0f, size.x - (box.max.x - box.min.x));
    add_glyphs(shift, box.min.x - 1.0f, out);
    bool caret_on = std::fmod(std::max(time, 0.0f), 1.0f) < 0.5f;
    if (field.focused && caret_on) {
        float x = box.min.x + (empty ? 0.0f : size.x - shift) + 1.0f * s;
        float h = style.size * 0.6f;
        float cy = r.center().y;
        out.add_rect({x, cy - h}, {x + std::max(2.0f * s, 1.0f), cy + h}, kFieldText);
    }
}

// A label is laid out in its rectangle at scale 1 and then scaled with it, as a picture of the
// text would be: a popped label's glyphs grow about its pivot and its lines wrap (or shrink, or
// are cut) as at rest.
void UiBuilder::draw_label(const Label& label, const ObjectState& st, QuadBatch& out) {
    glyphs_.clear();
    lay_out_label(font_, label, st.placement, st.tint, chars_, layout_, glyphs_);
    add_glyphs(0.0f, -1e30f, out);
}

void lay_out_label(const FontAtlas& font, const Label& label, const WidgetPlacement& placement,
                   const Color& tint, std::vector<StyledChar>& chars, TextLayoutScratch& scratch,
                   std::vector<GlyphQuad>& out) {
    TextStyle style;
    style.color = label.color * tint;
    const float font_size =
        placement.arranged_font_size > 0.0f ? placement.arranged_font_size : label.font_size;
    style.size = label.font_size;
    const ScreenRect& r = placement.unscaled;
    const float s = placement.ui_scale;
    TextBox box{r.min, r.max, HAlign::Center, VAlign::Middle, label.overflow == LabelOverflow::Wrap,
                s};
    parse_rich_text(label.text, style, chars);
    // An arrangement's text size scales the sizes the text's own tags set too, so a line in
    // <size=20> grows with the label on a phone rather than staying desktop-small.
    if (font_size != label.font_size && label.font_size > 0.0f)
        for (StyledChar& c : chars)
            c.style.size *= font_size / label.font_size;
    if (label.overflow == LabelOverflow::Shrink) {
        const float floor =
            font_size > 0.0f ? std::clamp(label.min_font_size / font_size, 0.0f, 1.0f) : 1.0f;
        box.scale = fit_text_scale(font, chars, box, s * floor, scratch);
    }
    if (label.overflow != LabelOverflow::Wrap)
        cut_with_ellipsis(font, chars, box, scratch);
    const size_t first = out.size();
    layout_text(font, chars, box, scratch, out);
    if (placement.scaled())
        for (size_t i = first; i < out.size(); ++i) {
            out[i].min = placement.apply(out[i].min);
            out[i].max = placement.apply(out[i].max);
        }
}

void UiBuilder::add_text(const ScreenRect& r, const std::string& text, float size,
                         const Color& color, const ScreenSize& screen, QuadBatch& out) {
    TextStyle style;
    style.color = color;
    style.size = size;
    TextBox box{r.min, r.max, HAlign::Center, VAlign::Middle, true, screen.ui_scale()};
    parse_rich_text(text, style, chars_);
    glyphs_.clear();
    layout_text(font_, chars_, box, layout_, glyphs_);
    add_glyphs(0.0f, -1e30f, out);
}

void UiBuilder::add_glyphs(float shift, float clip_left, QuadBatch& out) {
    for (const GlyphQuad& g : glyphs_) {
        Vec2 min{g.min.x - shift, g.min.y}, max{g.max.x - shift, g.max.y};
        if (min.x < clip_left)
            continue;
        // Italic leans the glyph's top a fifth of its height to the right.
        float lean = g.italic ? (max.y - min.y) * 0.2f : 0.0f;
        const Vec3 corners[4] = {{min.x, min.y, 0.0f},
                                 {max.x, min.y, 0.0f},
                                 {max.x + lean, max.y, 0.0f},
                                 {min.x + lean, max.y, 0.0f}};
        out.add(corners, g.uv0, g.uv1, g.color, QuadMode::Glyph, font_texture_);
    }
}

} // namespace engine
