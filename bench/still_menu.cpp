// What the menu costs the machine while nobody touches it: the window loop's work per frame
// (the game's frame, then the renderer's fingerprint of what it would draw, and a draw only when
// that changed or a second has passed), beside the same loop drawing every frame, on one
// offscreen GL context (Mesa's software renderer where there is no GPU). CPU time is the
// process's, so the software renderer's threads count. Blocks of frames of each loop alternate,
// so the machine's drift falls on both alike.
//
//   bench_still_menu [frames per loop]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/frame_signature.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "game/game_classes.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kBlock = 60; // one second at the window's 60 frames a second
constexpr double kStep = 1.0 / 60.0;

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Loop {
    double cpu = 0.0, preparing = 0.0;
    int frames = 0, drawn = 0;
    double ms_per_frame() const { return frames > 0 ? cpu * 1000.0 / frames : 0.0; }
};

class StillMenu {
public:
    StillMenu(engine::GlContext& context)
        : renderer_(engine::GlContext::proc_loader(), context.is_es(), engine_.assets_dir(),
                    engine_.log()) {
        std::string error;
        gl_loaded_ = engine::load_gl_api(gl_, engine::GlContext::proc_loader(), error);
        game::register_game_classes(engine_.classes());
        engine_.set_delta_time(float(kStep));
        engine_.open_scene(0);
    }
    bool loaded() { return gl_loaded_ && !engine_.scene().missing(); }
    void settle(int frames) {
        for (int i = 0; i < frames; ++i)
            engine_.frame();
    }

    // The window loop's frame: a draw when the fingerprints moved or a second has passed.
    void skipping_block(Loop& loop) {
        const double start = cpu_seconds();
        for (int i = 0; i < kBlock; ++i) {
            engine_.frame();
            const double prepare_start = cpu_seconds();
            renderer_.prepare(engine_.scene(), kWidth, kHeight);
            loop.preparing += cpu_seconds() - prepare_start;
            const bool forced = ++since_drawn_ >= kBlock;
            if (filter_.should_draw(
                    renderer_.placement_fingerprint(app::kSignatureLimit),
                    [&] { return renderer_.content_fingerprint(); }, forced)) {
                draw_and_wait();
                since_drawn_ = 0;
                ++loop.drawn;
            }
        }
        loop.cpu += cpu_seconds() - start;
        loop.frames += kBlock;
    }
    void drawing_block(Loop& loop) {
        const double start = cpu_seconds();
        for (int i = 0; i < kBlock; ++i) {
            engine_.frame();
            renderer_.prepare(engine_.scene(), kWidth, kHeight);
            draw_and_wait();
            ++loop.drawn;
        }
        loop.cpu += cpu_seconds() - start;
        loop.frames += kBlock;
        since_drawn_ = 0;
    }
    void game_only_block(Loop& loop) {
        const double start = cpu_seconds();
        for (int i = 0; i < kBlock; ++i)
            engine_.frame();
        loop.cpu += cpu_seconds() - start;
        loop.frames += kBlock;
    }

private:
    // A pixel read back waits for the frame to be finished, as a swap would.
    void draw_and_wait() {
        renderer_.draw_prepared();
        unsigned char rgba[4];
        gl_.ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }

    engine::Engine engine_;
    engine::Renderer renderer_;
    app::RedrawFilter filter_;
    engine::GlApi gl_;
    bool gl_loaded_ = false;
    int since_drawn_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    const int frames = std::max(kBlock, argc > 1 ? std::atoi(argv[1]) : 1200);
    std::string error;
    auto context = engine::GlContext::create_offscreen(kWidth, kHeight, error);
    if (!context) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return 1;
    }
    StillMenu menu(*context);
    if (!menu.loaded()) {
        std::fprintf(stderr, "the menu did not load\n");
        return 1;
    }
    menu.settle(120);
    Loop skipping, drawing, game_only;
    for (int done = 0; done < frames; done += kBlock) {
        menu.skipping_block(skipping);
        menu.drawing_block(drawing);
        menu.game_only_block(game_only);
    }
    std::printf("still menu at %dx%d, %d frames a loop, CPU time a frame (process, all threads):\n",
                kWidth, kHeight, skipping.frames);
    std::printf("  window loop, skipping unchanged frames: %.3f ms (%d frames drawn)\n",
                skipping.ms_per_frame(), skipping.drawn);
    std::printf("    of which the renderer preparing:    %.3f ms\n",
                skipping.preparing * 1000.0 / std::max(skipping.frames, 1));
    std::printf("  drawing every frame:                    %.3f ms\n", drawing.ms_per_frame());
    std::printf("  the game's frame alone:                 %.3f ms\n", game_only.ms_per_frame());
    std::printf("  ratio skipping / drawing every frame:   %.3f\n",
                skipping.ms_per_frame() / std::max(drawing.ms_per_frame(), 1e-9));
    std::printf("  at 60 frames a second, skipping costs %.1f%% of one core\n",
                skipping.ms_per_frame() * 60.0 / 10.0);
    return 0;
}
