// Loading the GL function table: every entry is looked up by its GL name; any that is missing
// makes the whole table unusable, reported by name.
#include "engine/render/gl_api.h"

namespace engine {

namespace {

// Carries the loader and the list of failures through a run of lookups, so that each call needs
// just a table entry and a name. It keeps a reference to the caller's string, which must outlive
// it.
class TableLoader {
public:
    TableLoader(GlProcLoader loader, std::string& missing) : loader_(loader), missing_(missing) {}
    // F is deduced from the table entry, so the address is cast to that entry's own signature. The
    // compiler can't tell whether the name belongs to the entry: a mismatched pair compiles and
    // fails only when the function is called.
    template <typename F> void operator()(F& fn, const char* name) {
        fn = reinterpret_cast<F>(loader_(name));
        // A miss does not stop the run, so one failure reports every absent name: if glClear and
        // glEnable are both absent, the list reads "glClear, glEnable".
        if (fn == nullptr)
            missing_ += (missing_.empty() ? "" : ", ") + std::string(name);
    }

private:
    GlProcLoader loader_;
    std::string& missing_;
};

} // namespace

// Overwrites every entry in the table, so it can be run again for a new context. On failure the
// table is left part filled, with null in the entries that were not found; on success `error`
// keeps whatever it held before. Some platforms' loaders return an address even for a name the
// driver does not support, so success shows that each lookup gave an address, not that each call
// will work.
bool load_gl_api(GlApi& gl, GlProcLoader loader, std::string& error) {
    std::string missing;
    // Declared after `missing` because it writes into that string through a reference.
    TableLoader load(loader, missing);
    load(gl.GetString, "glGetString");
    load(gl.GetError, "glGetError");
    load(gl.GetIntegerv, "glGetIntegerv");
    load(gl.Viewport, "glViewport");
    load(gl.Scissor, "glScissor");
    load(gl.ClearColor, "glClearColor");
    load(gl.Clear, "glClear");
    load(gl.Enable, "glEnable");
    load(gl.Disable, "glDisable");
    load(gl.BlendFuncSeparate, "glBlendFuncSeparate");
    load(gl.DepthFunc, "glDepthFunc");
    load(gl.DepthMask, "glDepthMask");
    load(gl.CullFace, "glCullFace");
    load(gl.FrontFace, "glFrontFace");
    load(gl.PixelStorei, "glPixelStorei");
    load(gl.ReadPixels, "glReadPixels");

    // Order among these lookups does not matter, since each is independent; the groups follow
    // those of the table in the header, which makes an entry without a lookup easier to spot.
    load(gl.CreateShader, "glCreateShader");
    load(gl.ShaderSource, "glShaderSource");
    load(gl.CompileShader, "glCompileShader");
    load(gl.GetShaderiv, "glGetShaderiv");
    load(gl.GetShaderInfoLog, "glGetShaderInfoLog");
    load(gl.DeleteShader, "glDeleteShader");
    load(gl.CreateProgram, "glCreateProgram");
    load(gl.AttachShader, "glAttachShader");
    load(gl.BindAttribLocation, "glBindAttribLocation");
    load(gl.LinkProgram, "glLinkProgram");
    load(gl.GetProgramiv, "glGetProgramiv");
    load(gl.GetProgramInfoLog, "glGetProgramInfoLog");
    load(gl.DeleteProgram, "glDeleteProgram");
    load(gl.UseProgram, "glUseProgram");
    load(gl.GetUniformLocation, "glGetUniformLocation");
    load(gl.Uniform1i, "glUniform1i");
    load(gl.Uniform1f, "glUniform1f");
    load(gl.Uniform3fv, "glUniform3fv");
    load(gl.UniformMatrix4fv, "glUniformMatrix4fv");

    load(gl.GenVertexArrays, "glGenVertexArrays");
    load(gl.BindVertexArray, "glBindVertexArray");
    load(gl.DeleteVertexArrays, "glDeleteVertexArrays");
    load(gl.GenBuffers, "glGenBuffers");
    load(gl.BindBuffer, "glBindBuffer");
    load(gl.BufferData, "glBufferData");
    load(gl.BufferSubData, "glBufferSubData");
    load(gl.DeleteBuffers, "glDeleteBuffers");
    load(gl.VertexAttribPointer, "glVertexAttribPointer");
    load(gl.EnableVertexAttribArray, "glEnableVertexAttribArray");
    load(gl.VertexAttribDivisor, "glVertexAttribDivisor");
    load(gl.DrawArrays, "glDrawArrays");
    load(gl.DrawElementsInstanced, "glDrawElementsInstanced");

    load(gl.GenTextures, "glGenTextures");
    load(gl.BindTexture, "glBindTexture");
    load(gl.ActiveTexture, "glActiveTexture");
    load(gl.TexImage2D, "glTexImage2D");
    load(gl.TexParameteri, "glTexParameteri");
    load(gl.GenerateMipmap, "glGenerateMipmap");
    load(gl.DeleteTextures, "glDeleteTextures");

    load(gl.GenFramebuffers, "glGenFramebuffers");
    load(gl.BindFramebuffer, "glBindFramebuffer");
    load(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    load(gl.CheckFramebufferStatus, "glCheckFramebufferStatus");
    load(gl.BlitFramebuffer, "glBlitFramebuffer");
    load(gl.DeleteFramebuffers, "glDeleteFramebuffers");
    load(gl.GenRenderbuffers, "glGenRenderbuffers");
    load(gl.BindRenderbuffer, "glBindRenderbuffer");
    load(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    load(gl.DeleteRenderbuffers, "glDeleteRenderbuffers");
    load(gl.FramebufferTexture2D, "glFramebufferTexture2D");
    load(gl.DrawBuffers, "glDrawBuffers");
    load(gl.ReadBuffer, "glReadBuffer");
    load(gl.PolygonOffset, "glPolygonOffset");
    load(gl.ColorMask, "glColorMask");

    // Each miss appends a name, so an empty list means that no entry is null.
    if (!missing.empty()) {
        error = "the GL driver lacks " + missing;
        return false;
    }
    return true;
}

} // namespace engine
