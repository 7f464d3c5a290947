// A linked GL shader program. Sources are written once in the shared subset of GLSL 3.30 and
// GLSL ES 3.00; the version line is put in front for the context at hand.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/gl_api.h"

namespace engine {

struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ShaderProgram {
public:
    // Attributes are bound to the given locations before linking; throws RenderError with the
    // driver's log when a stage does not compile or the program does not link.
    ShaderProgram(const GlApi& gl, bool es, const char* vertex, const char* fragment,
                  const std::vector<std::pair<unsigned, const char*>>& attributes);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const { gl_.UseProgram(id_); }
    int uniform(const char* name) const { return gl_.GetUniformLocation(id_, name); }
    void set(int location, const Mat4& m) const;
    void set(int location, const Vec3& v) const;
    void set(int location, float f) const { gl_.Uniform1f(location, f); }
    void set(int location, int i) const { gl_.Uniform1i(location, i); }

private:
    unsigned compile(unsigned stage, const char* source, bool es) const;
    const GlApi& gl_;
    unsigned id_ = 0;
};

} // namespace engine
