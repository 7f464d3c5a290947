// The per-instance attribute layout of model drawing.
#include "engine/render/model_instance.h"

#include "engine/render/model_mesh_cache.h"

namespace engine {

void point_model_instances(const GlApi& gl, size_t first) {
    const size_t base = first * sizeof(ModelInstance);
    for (unsigned i = 0; i < 5; ++i) {
        const unsigned location = model_attrib::kModel0 + i; // the tint follows the four columns
        const size_t offset = i < 4 ? offsetof(ModelInstance, model) + i * sizeof(Vec4)
                                    : offsetof(ModelInstance, tint);
        gl.EnableVertexAttribArray(location);
        gl.VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, GLsizei(sizeof(ModelInstance)),
                               reinterpret_cast<const void*>(base + offset));
    }
}

} // namespace engine
