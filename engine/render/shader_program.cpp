// Compiling and linking, with the driver's log in the error when either fails.
#include "engine/render/shader_program.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

// Goes in front of each stage's source, since GLSL allows only blanks and comments before
// #version; the sources must therefore carry no version line of their own. ES fragment shaders
// have no default float precision, hence the second line there.
const char* version_line(bool es) {
    return es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

} // namespace

ShaderProgram::ShaderProgram(const GlApi& gl, bool es, const char* vertex, const char* fragment,
                             const std::vector<std::pair<unsigned, const char*>>& attributes)
    : gl_(gl) {
    unsigned vs = compile(GL_VERTEX_SHADER, vertex, es);
    unsigned fs = 0;
    try {
        // A constructor that throws never runs its destructor, so the finished vertex shader has
        // to be deleted here.
        fs = compile(GL_FRAGMENT_SHADER, fragment, es);
    } catch (...) {
        gl_.DeleteShader(vs);
        throw;
    }
    id_ = gl_.CreateProgram();
    gl_.AttachShader(id_, vs);
    gl_.AttachShader(id_, fs);
    // Bindings take effect only at the next link, so they must come before it.
    for (const auto& [location, name] : attributes)
        gl_.BindAttribLocation(id_, location, name);
    gl_.LinkProgram(id_);
    // Shaders still attached are merely flagged here; GL frees them along with the program.
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    int ok = 0;
    gl_.GetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        // The log belongs to the program, so it is read before the program is deleted.
        gl_.GetProgramInfoLog(id_, sizeof log, nullptr, log);
        gl_.DeleteProgram(id_);
        throw RenderError(std::string("shader program does not link: ") + log);
    }
}

ShaderProgram::~ShaderProgram() {
    gl_.DeleteProgram(id_);
}

unsigned ShaderProgram::compile(unsigned stage, const char* source, bool es) const {
    unsigned id = gl_.CreateShader(stage);
    const char* parts[] = {version_line(es), source};
    gl_.ShaderSource(id, 2, parts, nullptr);
    gl_.CompileShader(id);
    int ok = 0;
    gl_.GetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl_.GetShaderInfoLog(id, sizeof log, nullptr, log);
        gl_.DeleteShader(id);
        throw RenderError(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                          " shader does not compile: " + log);
    }
    return id;
}

// Writes to whichever program is current, so `use()` must come first. GL silently ignores location
// -1, which `uniform` returns for an unknown name.
void ShaderProgram::set(int location, const Mat4& m) const {
    gl_.UniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

void ShaderProgram::set(int location, const Vec3& v) const {
    gl_.Uniform3fv(location, 1, glm::value_ptr(v));
}

} // namespace engine
