#include "engine/render/render_target.h"

#include <algorithm>
#include <cstring>

#include "engine/render/shader_program.h"

namespace engine {

RenderTarget::RenderTarget(const GlApi& gl, int width, int height)
    : gl_(gl), width_(width), height_(height) {
    int max_samples = 0;
    gl_.GetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // A limit of 8 gives 4 samples and a limit of 2 gives 2; colour and depth share the count,
    // which a complete framebuffer needs.
    const int samples = std::clamp(max_samples, 0, 4);
    auto storage = [&](unsigned& rb, int n, unsigned format) {
        gl_.GenRenderbuffers(1, &rb);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, rb);
        gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, width_, height_);
    };
    storage(color_rb_, samples, GL_RGBA8);
    storage(depth_rb_, samples, GL_DEPTH_COMPONENT24);
    storage(resolve_rb_, 0, GL_RGBA8);
    gl_.GenFramebuffers(1, &draw_fbo_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
    bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.GenFramebuffers(1, &resolve_fbo_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_rb_);
    complete = complete && gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release(); // a throwing constructor runs no destructor of its own
        throw RenderError("the GL driver cannot make a " + std::to_string(width) + "x" +
                          std::to_string(height) + " offscreen image");
    }
}

RenderTarget::~RenderTarget() {
    release();
}

void RenderTarget::release() {
    // Deleting the name 0 does nothing in GL, so names never made, or already zeroed below, can be
    // passed here.
    unsigned fbos[] = {draw_fbo_, resolve_fbo_};
    unsigned rbs[] = {color_rb_, depth_rb_, resolve_rb_};
    gl_.DeleteFramebuffers(2, fbos);
    gl_.DeleteRenderbuffers(3, rbs);
    draw_fbo_ = resolve_fbo_ = color_rb_ = depth_rb_ = resolve_rb_ = 0;
}

void RenderTarget::bind() {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    gl_.Viewport(0, 0, width_, height_);
}

void RenderTarget::read(RgbaImage& out) {
    resolve();
    read_resolved(out);
}

void RenderTarget::resolve() {
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo_);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    // Both rectangles match because a multisampled source cannot be scaled while it is resolved.
    gl_.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    // Binds both the read and draw targets; this framebuffer has no depth attachment.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
    gl_.Viewport(0, 0, width_, height_);
}

void RenderTarget::bind_resolved() {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
}

void RenderTarget::read_resolved(RgbaImage& out) {
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
    out.width = width_;
    out.height = height_;
    out.pixels.resize(size_t(width_) * size_t(height_) * 4);
    // Rows are packed without padding, as the buffer size and the row swap below assume.
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; images start at the top.
    const size_t row = size_t(width_) * 4;
    std::vector<uint8_t> swap(row);
    // With height 5, rows 0 and 4 swap, then 1 and 3; row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = out.pixels.data() + size_t(y) * row;
        uint8_t* b = out.pixels.data() + size_t(height_ - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

} // namespace engine
