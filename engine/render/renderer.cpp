// One frame of drawing: the sun's shadow map from every shadow caster, then clear to the
// camera's background, the world with depth, 3D text blended over it without writing depth, then
// the UI in screen pixels with no depth at all, and the ads over it.
#include "engine/render/renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ads/ad_drawing.h"
#include "engine/ads/ad_sdk.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/box_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/model_renderer.h"
#include "engine/render/quad_renderer.h"
#include "engine/render/render_target.h"
#include "engine/render/shader_program.h"
#include "engine/render/shadow_map.h"
#include "engine/render/sprite_store.h"
#include "engine/render/text_atlas_texture.h"
#include "engine/render/text_mesh_builder.h"
#include "engine/runtime/engine.h"
#include "engine/text/font_atlas.h"
#include "engine/text/text_font_chain.h"

namespace engine {

namespace {

std::string gl_string(const GlApi& gl, unsigned name) {
    const auto* s = reinterpret_cast<const char*>(gl.GetString(name));
    return s ? s : "?";
}

} // namespace

struct Renderer::Parts {
    Parts(const GlApi& gl, bool es, const FontAtlas& font, const std::filesystem::path& assets,
          Log& log)
        : boxes(gl, es), models(gl, es, assets / "models", log), quads(gl, es),
          sprites(gl, assets / "sprites", log), font_texture(gl, font),
          ui(font, font_texture.name(), sprites), text_meshes(font, font_texture.name()) {}

    BoxRenderer boxes;
    ModelRenderer models;
    QuadRenderer quads;
    std::unique_ptr<ShadowMap> shadow_map; // made on the first frame that draws shadows
    // What draws its depth into the shadow map, in order; a renderer of other world geometry
    // joins with one line here.
    std::vector<ShadowCaster> shadow_casters{
        {[this] { return boxes.opaque_count() > 0; },
         [this](const ShadowPass& pass, RenderStats& stats) { boxes.draw_depth(pass, stats); }},
        {[this] { return models.model_count() > 0; },
         [this](const ShadowPass& pass, RenderStats& stats) { models.draw_depth(pass, stats); }}};
    SpriteStore sprites;
    AtlasTexture font_texture;
    UiBuilder ui;
    TextMeshBuilder text_meshes;
    QuadBatch ui_batch, world_text_batch, ad_batch;
    std::unique_ptr<RenderTarget> target; // kept between screenshots of the same size
    // The prepared frame.
    int width = 1, height = 1;
    CameraView view;
    SceneLight light;
    bool ad_covers = false;
    // The colour of an opaque UI rectangle over the whole screen, drawn first: the world under
    // it is not drawn, and the rectangle is a clear.
    std::optional<Color> cover;
};

Renderer::Renderer(GlProcLoader loader, bool es, const std::filesystem::path& assets_dir, Log& log)
    : log_(log) {
    std::string error;
    if (!load_gl_api(gl_, loader, error))
        throw RenderError(error);
    gl_description_ = gl_string(gl_, GL_VERSION) + " (" + gl_string(gl_, GL_RENDERER) + ")";
    std::vector<std::string> messages;
    font_ = FontAtlas::build(game_font_files(assets_dir), messages);
    for (const std::string& m : messages)
        log.warning(m);
    parts_ = std::make_unique<Parts>(gl_, es, *font_, assets_dir, log);
}

Renderer::~Renderer() = default;

void Renderer::draw(const Scene& scene, int width, int height, const UiHighlight& highlight) {
    prepare(scene, width, height, highlight);
    draw_prepared();
}

void Renderer::prepare(const Scene& scene, int width, int height, const UiHighlight& highlight) {
    Parts& p = *parts_;
    p.width = std::max(width, 1);
    p.height = std::max(height, 1);
    const float aspect = float(p.width) / float(p.height);
    Camera* camera = find_main_camera(scene);
    if (camera != nullptr)
        camera->set_drawn_aspect(aspect);
    p.view = camera_view(camera, aspect);
    p.light = find_scene_light(scene);
    p.boxes.gather(scene, p.view);
    p.models.gather(scene, p.view);
    build_quads(scene, highlight);
    p.cover = p.ui_batch.opening_cover(float(p.width), float(p.height));
    p.ad_covers = scene.engine().ads().overlay_showing();
    stats_ = RenderStats{};
    stats_.boxes = p.boxes.box_count();
    stats_.models = p.models.model_count();
    stats_.text_quads = p.world_text_batch.vertices().size() / 6;
    stats_.ui_quads = p.ui_batch.vertices().size() / 6;
    stats_.ad_quads = p.ad_batch.vertices().size() / 6;
}

void Renderer::build_quads(const Scene& scene, const UiHighlight& highlight) {
    Parts& p = *parts_;
    const ScreenSize screen{float(p.width), float(p.height), screen_density_};
    auto build = [&] {
        p.world_text_batch.clear();
        p.text_meshes.build(scene, p.view, p.world_text_batch);
        p.ui_batch.clear();
        p.ui.build(scene, screen, highlight, p.ui_batch);
        // The ads go over everything the scene draws.
        p.ad_batch.clear();
        build_ad_quads(scene.engine().ads(), screen, p.ui, p.ad_batch);
    };
    // Building quads may add glyphs to the atlas; when that moved glyphs already placed (the
    // image grew or started over), the quads are built again with their new places.
    const uint64_t uvs = font_->uv_generation();
    build();
    if (font_->uv_generation() != uvs)
        build();
    p.font_texture.sync();
}

void Renderer::draw_prepared() {
    if (parts_->cover)
        clear_to(*parts_->cover);
    else
        draw_world();
    draw_screen();
}

void Renderer::clear_to(const Color& color) {
    Parts& p = *parts_;
    gl_.Viewport(0, 0, p.width, p.height);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.ClearColor(color.r, color.g, color.b, 1.0f);
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::draw_world() {
    Parts& p = *parts_;
    const ShadowMap* shadow = draw_shadow_map(p.view, p.light);
    clear_to(p.view.background);

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    p.models.draw(p.view, p.light, shadow, stats_);
    p.boxes.draw(p.view, p.light, shadow, stats_);

    gl_.DepthMask(GL_FALSE);
    p.quads.draw(p.world_text_batch, p.view.view_projection, stats_);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_DEPTH_TEST);
}

void Renderer::draw_screen() {
    Parts& p = *parts_;
    const glm::mat4 screen_projection =
        glm::ortho(0.0f, float(p.width), 0.0f, float(p.height), -1.0f, 1.0f);
    p.quads.draw(p.ui_batch, screen_projection, stats_, p.cover ? 1 : 0);
    if (!p.ad_batch.empty())
        p.quads.draw(p.ad_batch, screen_projection, stats_);
}

std::optional<uint64_t> Renderer::placement_fingerprint(size_t limit) const {
    const Parts& p = *parts_;
    if (p.ad_covers)
        return std::nullopt;
    if (p.boxes.box_count() + p.models.model_count() + p.ui.drawn_count() > limit)
        return std::nullopt;
    FrameHasher h;
    h.add(uint64_t(p.width));
    h.add(uint64_t(p.height));
    h.add_matrix(p.view.view_projection);
    h.add_color(p.view.background);
    h.add_vec(p.light.direction);
    h.add_vec(p.light.color);
    p.boxes.add_to(h);
    p.models.add_to(h);
    for (const QuadBatch* batch : {&p.world_text_batch, &p.ui_batch, &p.ad_batch})
        h.add_words(batch->draws());
    return h.value();
}

uint64_t Renderer::content_fingerprint() const {
    const Parts& p = *parts_;
    FrameHasher h;
    for (const QuadBatch* batch : {&p.world_text_batch, &p.ui_batch, &p.ad_batch})
        h.add_words(batch->vertices());
    return h.value();
}

void Renderer::set_shadows(const ShadowOptions& options) {
    shadows_ = options;
    shadows_.map_size = std::clamp(shadows_.map_size, 64, 4096);
    if (parts_->shadow_map && parts_->shadow_map->size() != shadows_.map_size)
        parts_->shadow_map.reset();
}

const ShadowMap* Renderer::draw_shadow_map(const CameraView& view, const SceneLight& light) {
    Parts& p = *parts_;
    const bool any = std::any_of(p.shadow_casters.begin(), p.shadow_casters.end(),
                                 [](const ShadowCaster& c) { return c.casts(); });
    if (!shadows_.enabled || !any)
        return nullptr;
    if (!p.shadow_map) {
        try {
            p.shadow_map = std::make_unique<ShadowMap>(gl_, shadows_.map_size);
        } catch (const RenderError& e) {
            // The world is still drawn, lit everywhere.
            log_.warning(std::string(e.what()) + "; drawing without shadows");
            shadows_.enabled = false;
            return nullptr;
        }
    }
    const ShadowFit fit =
        fit_shadow(view, light.direction, shadows_.distance, p.shadow_map->size());
    const ShadowPass pass(fit, view, light.direction);
    p.shadow_map->begin(fit);
    for (const ShadowCaster& caster : p.shadow_casters)
        if (caster.casts())
            caster.draw_depth(pass, stats_);
    p.shadow_map->end();
    return p.shadow_map.get();
}

void Renderer::draw_to_image(const Scene& scene, int width, int height, RgbaImage& out) {
    Parts& p = *parts_;
    if (!p.target || p.target->width() != width || p.target->height() != height) {
        p.target.reset();
        p.target = std::make_unique<RenderTarget>(gl_, width, height);
    }
    // The world multisampled; the UI, whose edges are the screen's rows and columns, after the
    // resolve: blending a full screen of panels and glyphs once a pixel instead of once a sample.
    prepare(scene, width, height);
    if (p.cover) {
        // Nothing of the world shows: no samples to resolve.
        p.target->bind_resolved();
        clear_to(*p.cover);
    } else {
        p.target->bind();
        draw_world();
        p.target->resolve();
    }
    draw_screen();
    p.target->read_resolved(out);
}

} // namespace engine
