// The renderer: draws a scene as its main camera sees it (voxel boxes lit by the scene's light,
// 3D text), then its UI on top, into the current GL context. It owns the GL objects it makes;
// make it and destroy it with its context current.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/gl_api.h"
#include "engine/render/image_file.h"
#include "engine/render/render_stats.h"
#include "engine/ui/ui_builder.h"

namespace engine {

class Scene;
class Log;
class FontAtlas;
class ShadowMap;
class ShadowPass;
struct CameraView;
struct SceneLight;

// Something that casts the sun's shadow: whether it has anything to cast this frame (the pass is
// skipped when nothing has), and the drawing of its depth for the pass (the light's
// view-projection, and which casters matter), counted in the stats.
struct ShadowCaster {
    std::function<bool()> casts;
    std::function<void(const ShadowPass& pass, RenderStats& stats)> draw_depth;
};

// The sun's shadows: whether they are drawn, the map's size in texels, and how far from the
// camera (world units along its view) they reach; past that they fade out.
struct ShadowOptions {
    bool enabled = true;
    int map_size = 1024;
    float distance = 40.0f;
};

class Renderer {
public:
    // Fonts come from assets/fonts, sprites from assets/sprites; what is missing is logged and
    // drawn with a fallback. Throws RenderError when the context lacks what drawing needs.
    Renderer(GlProcLoader loader, bool es, const std::filesystem::path& assets_dir, Log& log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws into the bound framebuffer, `width` x `height` pixels. The main camera is told the
    // aspect it was drawn at (Camera::aspect). The same as prepare() then draw_prepared().
    void draw(const Scene& scene, int width, int height, const UiHighlight& highlight = {});
    // Collects everything the frame shows without drawing it: the camera and light, the box and
    // model instances, the quads of 3D text, UI and ads. draw_prepared() draws exactly that.
    void prepare(const Scene& scene, int width, int height, const UiHighlight& highlight = {});
    void draw_prepared();

    // Fingerprints of the prepared frame, for skipping one that would look like the last:
    // - the placement: the frame's size, camera, light, every box and model instance (matrix,
    //   colour, mesh) and how many quads of each kind go to which texture; nothing when the
    //   frame must be drawn regardless (an ad covers the screen, or more than `limit` boxes,
    //   models and UI elements are drawn: hashing would cost more than it saves);
    // - the content: the quads' corners, texture places and colours (text, highlight, caret).
    std::optional<uint64_t> placement_fingerprint(size_t limit) const;
    uint64_t content_fingerprint() const;
    // Draws into an offscreen image of that size and reads it back.
    void draw_to_image(const Scene& scene, int width, int height, RgbaImage& out);

    // Shadows on or off, the map's size and reach; they take effect at the next frame. When the
    // driver cannot make the map, a warning is logged and shadows are turned off.
    void set_shadows(const ShadowOptions& options);
    const ShadowOptions& shadows() const { return shadows_; }

    // Screen pixels per CSS pixel, for the UI's choice of arrangement (ScreenSize::density).
    void set_screen_density(float density) { screen_density_ = density > 0.0f ? density : 1.0f; }

    const FontAtlas& font() const { return *font_; }
    // What the last drawn frame took: draw calls, instances, triangles.
    const RenderStats& stats() const { return stats_; }
    const std::string& gl_description() const { return gl_description_; }

private:
    struct Parts;
    // The 3D text, UI and ad quads of the prepared frame.
    void build_quads(const Scene& scene, const UiHighlight& highlight);
    // The world (shadow map, boxes, 3D text) with depth; then the UI and ads over it.
    void draw_world();
    // Clears colour (opaque) and depth over the whole frame.
    void clear_to(const Color& color);
    void draw_screen();
    // The depth pass from the light; null when shadows are off or nothing casts.
    const ShadowMap* draw_shadow_map(const CameraView& view, const SceneLight& light);
    Log& log_;
    GlApi gl_;
    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<Parts> parts_;
    RenderStats stats_;
    ShadowOptions shadows_;
    float screen_density_ = 1.0f;
    std::string gl_description_;
};

} // namespace engine
