#include "engine/render/static_caster_mesh.h"

#include <cstring>
#include <unordered_map>

#include "engine/render/shadow_map.h"

namespace engine {

namespace {

const char* kVertex = R"(
in vec3 a_position;
uniform mat4 u_view_projection;
void main() {
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

bool same_matrix(const Mat4& a, const Mat4& b) {
    return std::memcmp(&a, &b, sizeof(Mat4)) == 0;
}

} // namespace

StaticCasterMesh::StaticCasterMesh(const GlApi& gl, bool es)
    : gl_(gl), program_(gl, es, kVertex, ShadowMap::depth_fragment(), {{0, "a_position"}}) {
    u_view_projection_ = program_.uniform("u_view_projection");
    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    gl_.BindVertexArray(0);
}

StaticCasterMesh::~StaticCasterMesh() {
    gl_.DeleteBuffers(1, &vbo_);
    gl_.DeleteVertexArrays(1, &vao_);
}

bool StaticCasterMesh::reorder(const std::vector<const void*>& ids) {
    std::unordered_map<const void*, Tracked> known;
    for (size_t i = 0; i < ids_.size(); ++i)
        known.emplace(ids_[i], tracked_[i]);
    tracked_.assign(ids.size(), Tracked{});
    for (size_t i = 0; i < ids.size(); ++i) {
        auto it = known.find(ids[i]);
        if (it == known.end())
            continue; // new: still 0, taken in by update
        tracked_[i] = it->second;
        known.erase(it);
    }
    ids_ = ids;
    bool gone = false;
    for (const auto& [id, t] : known)
        gone = gone || t.in_mesh;
    return gone;
}

void StaticCasterMesh::update(const std::vector<const void*>& ids, const std::vector<Mat4>& models,
                              std::vector<uint8_t>& in_mesh) {
    bool rebuild = ids != ids_ && reorder(ids);
    for (size_t i = 0; i < ids.size(); ++i) {
        Tracked& t = tracked_[i];
        if (!same_matrix(t.model, models[i]) || t.still == 0) {
            rebuild = rebuild || t.in_mesh;
            t.in_mesh = false;
            t.model = models[i];
            BoxBounds ignored;
            t.aligned = axis_aligned_bounds(t.model, ignored);
            t.still = 1;
        } else if (t.still < kStillFrames) {
            ++t.still;
            rebuild = rebuild || (t.still == kStillFrames && t.aligned);
        }
    }
    if (rebuild)
        build();
    in_mesh.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        in_mesh[i] = tracked_[i].in_mesh ? 1 : 0;
}

void StaticCasterMesh::clear() {
    ids_.clear();
    tracked_.clear();
    vertex_count_ = 0;
}

void StaticCasterMesh::build() {
    bounds_.clear();
    for (Tracked& t : tracked_) {
        BoxBounds b;
        t.in_mesh = t.aligned && t.still >= kStillFrames && axis_aligned_bounds(t.model, b);
        if (t.in_mesh)
            bounds_.push_back(b);
    }
    triangles_.clear();
    merge_box_faces(bounds_, triangles_);
    vertex_count_ = triangles_.size();
    if (triangles_.empty())
        return;
    const size_t bytes = triangles_.size() * sizeof(Vec3);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (bytes > capacity_) {
        capacity_ = bytes * 3 / 2;
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STATIC_DRAW);
    }
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), triangles_.data());
}

void StaticCasterMesh::draw_depth(const Mat4& light_view_projection, RenderStats& stats) const {
    if (vertex_count_ == 0)
        return;
    program_.use();
    program_.set(u_view_projection_, light_view_projection);
    gl_.BindVertexArray(vao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, GLsizei(vertex_count_));
    stats.add_draw(1, vertex_count_ / 3);
}

} // namespace engine
