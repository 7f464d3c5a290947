// The OpenGL functions the renderer calls, loaded once per context into a plain table. Only what
// OpenGL 3.3 core and OpenGL ES 3.0 both have, so the same calls run on desktops and phones.
#pragma once

#include <GL/glcorearb.h>
#include <string>

namespace engine {

// Returns the address of a GL function by name, or null (SDL_GL_GetProcAddress fits).
using GlProcLoader = void* (*)(const char* name);

// Each member has the GL function's name without its prefix, so a call reads gl.Clear(...). All
// start null, and calling one before load_gl_api has succeeded is a call through a null pointer. A
// new function needs both a member here and its own lookup in load_gl_api: without the lookup the
// member stays null and loading still reports success.
struct GlApi {
    PFNGLGETSTRINGPROC GetString = nullptr;
    // GL hands back one recorded error per call, so clearing them all takes repeated calls until
    // GL_NO_ERROR.
    PFNGLGETERRORPROC GetError = nullptr;
    PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
    PFNGLVIEWPORTPROC Viewport = nullptr;
    PFNGLSCISSORPROC Scissor = nullptr;
    PFNGLCLEARCOLORPROC ClearColor = nullptr;
    PFNGLCLEARPROC Clear = nullptr;
    PFNGLENABLEPROC Enable = nullptr;
    PFNGLDISABLEPROC Disable = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
    PFNGLDEPTHFUNCPROC DepthFunc = nullptr;
    // The depth mask also governs clearing: with it off, Clear leaves the depth buffer as it was.
    PFNGLDEPTHMASKPROC DepthMask = nullptr;
    PFNGLCULLFACEPROC CullFace = nullptr;
    PFNGLFRONTFACEPROC FrontFace = nullptr;
    // GL assumes rows that start on 4-byte boundaries unless told otherwise: a tightly packed
    // one-byte image 65 pixels wide would be read as 68 bytes a row.
    PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
    PFNGLREADPIXELSPROC ReadPixels = nullptr;

    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC DeleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    // Takes effect at the next LinkProgram, so it has to come before the link.
    PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
    PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
    PFNGLUNIFORM1IPROC Uniform1i = nullptr;
    PFNGLUNIFORM1FPROC Uniform1f = nullptr;
    PFNGLUNIFORM3FVPROC Uniform3fv = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv = nullptr;

    PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
    // Divisor 0 steps an attribute per vertex, 1 per instance, which is how DrawElementsInstanced
    // gives each copy its own data.
    PFNGLVERTEXATTRIBDIVISORPROC VertexAttribDivisor = nullptr;
    PFNGLDRAWARRAYSPROC DrawArrays = nullptr;
    PFNGLDRAWELEMENTSINSTANCEDPROC DrawElementsInstanced = nullptr;

    PFNGLGENTEXTURESPROC GenTextures = nullptr;
    PFNGLBINDTEXTUREPROC BindTexture = nullptr;
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
    PFNGLTEXPARAMETERIPROC TexParameteri = nullptr;
    // Builds the smaller levels from the base level as it is at that moment, so a new upload needs
    // another call.
    PFNGLGENERATEMIPMAPPROC GenerateMipmap = nullptr;
    PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;

    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    // Copying from a multisampled framebuffer to a single-sampled one resolves the samples, which
    // ReadPixels cannot do itself.
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC RenderbufferStorageMultisample = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    // The shadow map's depth pass.
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    // The plural form is the one OpenGL ES 3.0 has; a single target is passed as a list of one.
    PFNGLDRAWBUFFERSPROC DrawBuffers = nullptr;
    PFNGLREADBUFFERPROC ReadBuffer = nullptr;
    PFNGLPOLYGONOFFSETPROC PolygonOffset = nullptr;
    // Colour clears obey this mask too, so one left off after a depth-only pass would make the
    // next colour clear do nothing.
    PFNGLCOLORMASKPROC ColorMask = nullptr;
};

// Fills `gl` from the current context; false with the names that were missing in `error`.
bool load_gl_api(GlApi& gl, GlProcLoader loader, std::string& error);

} // namespace engine
