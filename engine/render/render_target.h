// An offscreen image to draw into: multisampled colour and depth, resolved into a plain colour
// buffer for reading back.
#pragma once

#include <string>

#include "engine/render/gl_api.h"
#include "engine/render/image_file.h"

namespace engine {

class RenderTarget {
public:
    // Throws RenderError when the driver refuses the buffers.
    RenderTarget(const GlApi& gl, int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Makes this the framebuffer that draws go to.
    void bind();
    // Resolves the samples and reads the pixels, top row first.
    void read(RgbaImage& out);
    // The two halves of `read`: the samples resolved into the plain colour buffer, which is then
    // bound for drawing (what needs no multisampling, such as screen-aligned UI, can be drawn
    // there), and the plain buffer's pixels read back.
    void resolve();
    // Binds the plain colour buffer for drawing, leaving the samples alone: for a frame that
    // needs no multisampling at all.
    void bind_resolved();
    void read_resolved(RgbaImage& out);

private:
    void release();
    const GlApi& gl_;
    int width_, height_;
    unsigned draw_fbo_ = 0, resolve_fbo_ = 0;
    unsigned color_rb_ = 0, depth_rb_ = 0, resolve_rb_ = 0;
};

} // namespace engine
