// The cost of drawing the game's own scenes at 1280 x 720 offscreen (Mesa's software renderer
// where there is no GPU), read back like a screenshot: the menu, a level, and the arena held at
// its enemy limit. Each frame of the scene moves on (untimed), then three timed draws:
//
//   shadows  the renderer as the game uses it;
//   flat     the renderer with the shadow map off;
//   simple   the same geometry (the same cube and model instances, matrices and colours) drawn
//            by the simplest instanced loop: one flat-colour shader, one instanced draw for the
//            cubes and one per model mesh, the same target size and read-back.
//
// Prints the median milliseconds and frames per second of each, the draw calls, boxes, models
// and triangles, and the median of each frame's ratio to the simple loop. Asserts nothing.
//
// "walk" is level 1 with the player walking ahead, the camera following, so the view and the
// shadow map's fit move every frame; "grid" is bench_render_frame's scene of 2,000 boxes and 20
// buttons.
//
//   bench_render_scenes [frames] [shadow map size] [menu|level1|walk|arena|grid]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera_view.h"
#include "engine/render/gl_context.h"
#include "engine/render/model_mesh_cache.h"
#include "engine/render/model_renderer.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_program.h"
#include "engine/render/voxel_box.h"
#include "engine/runtime/engine.h"
#include "game/arena/demo_stage.h"
#include "game/arena/enemy_behaviour.h"
#include "game/game_classes.h"

#include "box_grid_scene.h"

namespace {

using engine::Mat4;
using engine::Vec3;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kArena = 7;
// The limit is 100, and reaching it ends the match; the stage spawns on its own as well, so the
// count is held a few below.
constexpr int kHeldEnemies = 95;

double now_ms() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Cube {
    Mat4 model;
    engine::Color color;
};

// Every box the renderer draws, as it places it: the object's world matrix, then the box's
// centre and size.
void scene_cubes(const engine::Scene& scene, std::vector<Cube>& out) {
    out.clear();
    for (const auto& o : scene.objects()) {
        if (!o || o->destroying() || !o->active_in_hierarchy())
            continue;
        for (const auto& c : o->components()) {
            const auto* box = dynamic_cast<const engine::VoxelBox*>(c.get());
            if (box == nullptr || !box->enabled || box->destroying() || box->color.a <= 0.0f)
                continue;
            Mat4 m = glm::translate(box->transform().world_matrix(), box->center);
            out.push_back({glm::scale(m, box->size), box->color});
        }
    }
}

const char* kSimpleVertex = R"(
in vec3 a_position;
in vec4 a_model0;
in vec4 a_model1;
in vec4 a_model2;
in vec4 a_model3;
in vec4 a_color;
uniform mat4 u_view_projection;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_view_projection * mat4(a_model0, a_model1, a_model2, a_model3) *
                  vec4(a_position, 1.0);
}
)";

// Model meshes: the mesh's palette colour times the instance's tint, nothing else.
const char* kSimpleModelVertex = R"(
in vec3 a_position;
in vec4 a_color;
in vec4 a_model0;
in vec4 a_model1;
in vec4 a_model2;
in vec4 a_model3;
in vec4 a_tint;
uniform mat4 u_view_projection;
out vec4 v_color;
void main() {
    v_color = a_color * a_tint;
    gl_Position = u_view_projection * mat4(a_model0, a_model1, a_model2, a_model3) *
                  vec4(a_position, 1.0);
}
)";

const char* kSimpleFragment = R"(
in vec4 v_color;
out vec4 frag_color;
void main() {
    frag_color = v_color;
}
)";

// The reference: a unit cube, an instance buffer filled each frame, one draw.
class SimpleLoop {
public:
    SimpleLoop(const engine::GlApi& gl, bool es)
        : gl_(gl), target_(gl, kWidth, kHeight), program_(gl, es, kSimpleVertex, kSimpleFragment,
                                                          {{0, "a_position"},
                                                           {2, "a_model0"},
                                                           {3, "a_model1"},
                                                           {4, "a_model2"},
                                                           {5, "a_model3"},
                                                           {6, "a_color"}}),
          model_program_(gl, es, kSimpleModelVertex, kSimpleFragment, model_attributes()) {
        u_view_projection_ = program_.uniform("u_view_projection");
        u_model_view_projection_ = model_program_.uniform("u_view_projection");
        const float corners[8][3] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f},
                                     {-.5f, .5f, -.5f},  {-.5f, -.5f, .5f}, {.5f, -.5f, .5f},
                                     {.5f, .5f, .5f},    {-.5f, .5f, .5f}};
        const uint16_t faces[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                    3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
        gl_.GenVertexArrays(1, &vao_);
        gl_.BindVertexArray(vao_);
        unsigned buffers[3];
        gl_.GenBuffers(3, buffers);
        cube_ = buffers[0];
        ibo_ = buffers[1];
        instances_ = buffers[2];
        gl_.BindBuffer(GL_ARRAY_BUFFER, cube_);
        gl_.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        gl_.EnableVertexAttribArray(0);
        gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof faces, faces, GL_STATIC_DRAW);
        gl_.BindBuffer(GL_ARRAY_BUFFER, instances_);
        for (unsigned i = 0; i < 5; ++i) {
            gl_.EnableVertexAttribArray(2 + i);
            gl_.VertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Cube),
                                    reinterpret_cast<const void*>(i * sizeof(engine::Vec4)));
            gl_.VertexAttribDivisor(2 + i, 1);
        }
        gl_.BindVertexArray(0);
    }
    ~SimpleLoop() {
        unsigned buffers[3] = {cube_, ibo_, instances_};
        gl_.DeleteBuffers(3, buffers);
        gl_.DeleteVertexArrays(1, &vao_);
    }

    // `models` has gathered the frame's models.
    void draw(const std::vector<Cube>& cubes, engine::ModelRenderer& models,
              const engine::CameraView& view, engine::RgbaImage& out) {
        target_.bind();
        gl_.ClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
        gl_.DepthMask(GL_TRUE);
        gl_.Enable(GL_DEPTH_TEST);
        gl_.Disable(GL_BLEND);
        gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!cubes.empty()) {
            gl_.BindBuffer(GL_ARRAY_BUFFER, instances_);
            const size_t bytes = cubes.size() * sizeof(Cube);
            if (bytes > capacity_) {
                capacity_ = bytes * 2;
                gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
            }
            gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), cubes.data());
            program_.use();
            program_.set(u_view_projection_, view.view_projection);
            gl_.BindVertexArray(vao_);
            gl_.DrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr,
                                      GLsizei(cubes.size()));
            gl_.BindVertexArray(0);
        }
        if (models.model_count() > 0) {
            model_program_.use();
            model_program_.set(u_model_view_projection_, view.view_projection);
            models.draw_geometry();
        }
        target_.read(out);
    }

private:
    static std::vector<std::pair<unsigned, const char*>> model_attributes() {
        using namespace engine::model_attrib;
        return {{kPosition, "a_position"}, {kColor, "a_color"},       {kModel0, "a_model0"},
                {kModel0 + 1, "a_model1"}, {kModel0 + 2, "a_model2"}, {kModel0 + 3, "a_model3"},
                {kTint, "a_tint"}};
    }

    const engine::GlApi& gl_;
    engine::RenderTarget target_;
    engine::ShaderProgram program_, model_program_;
    int u_view_projection_ = -1, u_model_view_projection_ = -1;
    unsigned vao_ = 0, cube_ = 0, ibo_ = 0, instances_ = 0;
    size_t capacity_ = 0;
};

// Kills one living enemy outright, so that blood cubes and ragdolls fly as in play.
void kill_one(engine::Engine& e, engine::Object& striker) {
    std::vector<TarkelVoxel::EnemyBehaviour*> living;
    for (const auto& o : e.scene().objects())
        if (o && !o->destroying())
            if (auto* en = o->get_component<TarkelVoxel::EnemyBehaviour>())
                if (en->alive_enemy())
                    living.push_back(en);
    if (living.empty())
        return;
    auto* victim = living[size_t(e.random().range(0, int32_t(living.size())))];
    striker.transform().set_position(victim->transform().position() + Vec3(1.2f, 0.0f, 0.0f));
    victim->Hurt(victim->HP + 1.0f, striker.transform());
}

// A scene by build index; the arena is played at its enemy limit.
struct Case {
    const char* name;
    int scene; // -1: bench_render_frame's grid of 2,000 boxes, in an engine of its own
    bool arena;
    bool walk = false; // the player walks ahead all through, and the camera follows
};

struct Figures {
    std::vector<double> ms;
    std::vector<double> ratios; // to the simple loop's draw of the same frame
    engine::RenderStats stats;
};

class Bench {
public:
    Bench(engine::GlContext& context, int shadow_map_size)
        : renderer_(engine::GlContext::proc_loader(), context.is_es(), game_.assets_dir(),
                    game_.log()) {
        std::string error;
        if (!engine::load_gl_api(gl_, engine::GlContext::proc_loader(), error))
            throw engine::RenderError(error);
        simple_ = std::make_unique<SimpleLoop>(gl_, context.is_es());
        simple_models_ = std::make_unique<engine::ModelRenderer>(
            gl_, context.is_es(), engine_->assets_dir() / "models", engine_->log());
        game::register_game_classes(engine_->classes());
        shadows_.map_size = shadow_map_size;
    }

    const std::string& gl_description() const { return renderer_.gl_description(); }

    bool run(const Case& c, int frames) {
        if (!open(c))
            return false;
        Figures shadowed, flat, simple, simple_flat;
        // Each frame's draws are timed side by side, and the ratios are the medians of each
        // frame's ratio: on a shared machine the load drifts between frames more than within one.
        size_t boxes = 0, models = 0;
        measure(c, frames, true, shadowed, simple, boxes, models);
        measure(c, frames, false, flat, simple_flat, boxes, models);
        print(c, shadowed, flat, simple, boxes, models);
        if (c.arena && !TarkelVoxel::DemoStage::Playing) {
            std::fprintf(stderr, "the arena's match ended early\n");
            return false;
        }
        return true;
    }

private:
    bool open(const Case& c) {
        if (c.scene < 0) {
            // A fresh engine's scene is empty: there is no scene file to open for the grid.
            grid_ = std::make_unique<engine::Engine>();
            engine_ = grid_.get();
            bench::build_box_grid(engine_->scene(), 2000);
            engine_->frame();
            return true;
        }
        engine_ = &game_;
        engine_->open_scene(c.scene);
        if (engine_->scene().missing()) {
            std::fprintf(stderr, "scene %d did not load: %s\n", c.scene,
                         engine_->scene_error().c_str());
            return false;
        }
        if (!c.arena) {
            // Past the rewarded video a level shows as it starts.
            for (int i = 0; i < 400; ++i)
                engine_->frame();
            if (c.walk)
                engine_->input().queue_key(engine::Key::W, true);
            return true;
        }
        engine_->frame();
        auto* stage = engine_->scene().find_component<TarkelVoxel::DemoStage>();
        if (stage == nullptr)
            return false;
        stage->GameStart();
        striker_ = engine_->scene().create_object("Striker");
        hold_enemies();
        // The enemies land and the first kills' blood is in the air.
        for (int i = 0; i < 150; ++i)
            step(c);
        return true;
    }
    void hold_enemies() {
        auto* stage = engine_->scene().find_component<TarkelVoxel::DemoStage>();
        while (stage != nullptr && TarkelVoxel::DemoStage::CurrentEnemyNum < kHeldEnemies)
            stage->SpawnEnemy();
    }
    // One frame of play: in the arena a kill every tenth frame, and the count held.
    void step(const Case& c) {
        if (c.arena && engine_->frame_count() % 10 == 0)
            kill_one(*engine_, *striker_);
        if (c.arena)
            hold_enemies();
        engine_->frame();
    }
    void measure(const Case& c, int frames, bool shadows, Figures& renderer, Figures& simple,
                 size_t& boxes, size_t& models) {
        engine::ShadowOptions options = shadows_;
        options.enabled = shadows;
        renderer_.set_shadows(options);
        for (int i = 0; i < frames + 3; ++i) {
            step(c);
            double start = now_ms();
            renderer_.draw_to_image(engine_->scene(), kWidth, kHeight, image_);
            double drawn = now_ms() - start;
            // Listing the cubes and gathering the models (their instance upload included) is
            // left out of the simple loop's time.
            scene_cubes(engine_->scene(), cubes_);
            simple_models_->gather(engine_->scene());
            const engine::CameraView view = engine::camera_view(
                engine::find_main_camera(engine_->scene()), float(kWidth) / float(kHeight));
            start = now_ms();
            simple_->draw(cubes_, *simple_models_, view, image_);
            double simple_drawn = now_ms() - start;
            if (i < 3)
                continue; // the first frames make buffers and shaders
            renderer.ms.push_back(drawn);
            renderer.ratios.push_back(drawn / simple_drawn);
            simple.ms.push_back(simple_drawn);
            renderer.stats = renderer_.stats();
            boxes = cubes_.size();
            models = simple_models_->model_count();
        }
    }
    static void print(const Case& c, const Figures& shadowed, const Figures& flat,
                      const Figures& simple, size_t boxes, size_t models) {
        const double s = median(shadowed.ms), f = median(flat.ms);
        const double r = median(simple.ms);
        std::printf(
            "%-6s boxes %5zu, models %4zu | shadows: %6.2f ms %6.1f fps, %3zu draw calls, %6zu "
            "triangles | flat: %6.2f ms %6.1f fps, %3zu draw calls | simple loop: %6.2f "
            "ms | ratio shadows %.2f, flat %.2f\n",
            c.name, boxes, models, s, 1000.0 / s, shadowed.stats.draw_calls,
            shadowed.stats.triangles, f, 1000.0 / f, flat.stats.draw_calls, r,
            median(shadowed.ratios), median(flat.ratios));
        std::fflush(stdout);
    }

    engine::Engine game_;
    std::unique_ptr<engine::Engine> grid_;
    engine::Engine* engine_ = &game_; // the one whose scene is drawn
    engine::Renderer renderer_;
    engine::GlApi gl_;
    std::unique_ptr<SimpleLoop> simple_;
    std::unique_ptr<engine::ModelRenderer> simple_models_;
    engine::ShadowOptions shadows_;
    engine::Object* striker_ = nullptr;
    engine::RgbaImage image_;
    std::vector<Cube> cubes_;
};

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const int map_size = argc > 2 ? std::atoi(argv[2]) : engine::ShadowOptions{}.map_size;
    std::string error;
    auto context = engine::GlContext::create_offscreen(kWidth, kHeight, error);
    if (!context) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return 1;
    }
    Bench bench(*context, map_size);
    std::printf("%d x %d, %s, shadow map %d, median of %d frames\n", kWidth, kHeight,
                bench.gl_description().c_str(), map_size, frames);
    const std::string only = argc > 3 ? argv[3] : "";
    for (const Case& c :
         {Case{"menu", 0, false}, Case{"level1", 1, false}, Case{"walk", 1, false, true},
          Case{"arena", kArena, true}, Case{"grid", -1, false}})
        if ((only.empty() || only == c.name) && !bench.run(c, frames))
            return 1;
    return 0;
}
