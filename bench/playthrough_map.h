// The playthrough bot's picture of a level: the ground it can walk on, made from the solid boxes
// the level shows (walls, terraces, trees, crates, chests, deep water), and the shortest walk
// between two places over it. A cell's floor is the highest top with head room above it; the bot
// steps up a stair's rise at most, drops down any height, and keeps its body's half width from
// anything taller than a step.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace playthrough {

// The pickups a player collects by touching them, and what each is worth.
inline int pickup_value(const engine::Object& o) {
    static const std::pair<const char*, int> kPickups[] = {{"puanal", 10},
                                                           {"puan_yazi2", 20},
                                                           {"puan_yazi3", 30},
                                                           {"puan_yazi4", 40},
                                                           {"puan_yazi5", 50}};
    for (const auto& [cls, value] : kPickups)
        if (o.get_component(cls) != nullptr)
            return value;
    return 0;
}

struct Box {
    float x0, z0, x1, z1; // world extent on the ground plane
    float bottom, top;
};

// A level's solid boxes as the drawn world holds them: static colliders that block (not
// triggers, not moving bodies, not the player, not the pickups it walks into).
inline std::vector<Box> solid_boxes(const engine::Scene& scene) {
    std::vector<Box> out;
    for (const auto& o : scene.objects()) {
        if (!o || o->destroying() || !o->active_in_hierarchy() || pickup_value(*o) != 0)
            continue;
        for (auto* box : o->get_components<engine::BoxCollider>()) {
            if (box->is_trigger || box->attached_rigidbody() != nullptr)
                continue;
            const engine::Transform& t = o->transform();
            engine::Vec3 half = box->size * t.lossy_scale() * 0.5f;
            engine::Vec3 mid = t.transform_point(box->center);
            engine::Quat q = t.rotation();
            engine::Vec3 ax = q * engine::Vec3(1, 0, 0), ay = q * engine::Vec3(0, 1, 0),
                         az = q * engine::Vec3(0, 0, 1);
            engine::Vec3 ext = glm::abs(ax) * std::abs(half.x) + glm::abs(ay) * std::abs(half.y) +
                               glm::abs(az) * std::abs(half.z);
            out.push_back(Box{mid.x - ext.x, mid.z - ext.z, mid.x + ext.x, mid.z + ext.z,
                              mid.y - ext.y, mid.y + ext.y});
        }
    }
    return out;
}

struct Cell {
    int x = 0, z = 0;
    bool operator==(const Cell& o) const { return x == o.x && z == o.z; }
};

class Map {
public:
    static constexpr float kCell = 0.5f;
    static constexpr float kStepUp = 0.35f;  // a stair's rise, with room to spare
    static constexpr float kHeadRoom = 1.9f; // the body's height
    static constexpr float kNone = -1e9f;    // no floor: outside the level

    explicit Map(const std::vector<Box>& boxes) {
        float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
        for (const Box& b : boxes) {
            x0 = std::min(x0, b.x0), z0 = std::min(z0, b.z0);
            x1 = std::max(x1, b.x1), z1 = std::max(z1, b.z1);
        }
        if (boxes.empty())
            x0 = z0 = x1 = z1 = 0.0f;
        ox_ = std::max(x0, -200.0f), oz_ = std::max(z0, -200.0f);
        w_ = int(std::ceil((std::min(x1, 200.0f) - ox_) / kCell)) + 1;
        h_ = int(std::ceil((std::min(z1, 200.0f) - oz_) / kCell)) + 1;
        std::vector<std::vector<const Box*>> over(size_t(w_) * size_t(h_));
        for (const Box& b : boxes) {
            int cx0 = std::max(0, int(std::ceil((b.x0 - ox_) / kCell - 0.5f)));
            int cx1 = std::min(w_ - 1, int(std::floor((b.x1 - ox_) / kCell - 0.5f)));
            int cz0 = std::max(0, int(std::ceil((b.z0 - oz_) / kCell - 0.5f)));
            int cz1 = std::min(h_ - 1, int(std::floor((b.z1 - oz_) / kCell - 0.5f)));
            for (int z = cz0; z <= cz1; ++z)
                for (int x = cx0; x <= cx1; ++x)
                    over[index(x, z)].push_back(&b);
        }
        floor_.assign(over.size(), kNone);
        for (size_t i = 0; i < over.size(); ++i)
            floor_[i] = floor_of(over[i]);
        clear_.assign(over.size(), 0);
        for (int z = 0; z < h_; ++z)
            for (int x = 0; x < w_; ++x)
                clear_[index(x, z)] = clear_at(x, z) ? 1 : 0;
    }

    Cell cell_of(float x, float z) const {
        return Cell{std::clamp(int(std::floor((x - ox_) / kCell)), 0, w_ - 1),
                    std::clamp(int(std::floor((z - oz_) / kCell)), 0, h_ - 1)};
    }
    engine::Vec3 centre(Cell c) const {
        return engine::Vec3(ox_ + (float(c.x) + 0.5f) * kCell, floor(c),
                            oz_ + (float(c.z) + 0.5f) * kCell);
    }
    float floor(Cell c) const { return floor_[index(c.x, c.z)]; }
    bool clear(Cell c) const { return clear_[index(c.x, c.z)] != 0; }

    // The clear cell nearest to c (c itself when it is clear), within `reach` cells.
    bool nearest_clear(Cell c, int reach, Cell& out) const {
        float best = std::numeric_limits<float>::max();
        for (int dz = -reach; dz <= reach; ++dz)
            for (int dx = -reach; dx <= reach; ++dx) {
                Cell n{c.x + dx, c.z + dz};
                if (!inside(n) || !clear(n))
                    continue;
                float d = float(dx * dx + dz * dz);
                if (d < best)
                    best = d, out = n;
            }
        return best < std::numeric_limits<float>::max();
    }

    // The shortest walks from a to every cell: their lengths in metres and the way back.
    struct Walks {
        std::vector<float> cost;
        std::vector<int32_t> from;
    };
    static constexpr float kFar = std::numeric_limits<float>::max();

    // Cells within `escape` of a may be crossed though not clear: a body pressed into a corner
    // still walks out of it.
    Walks walks_from(Cell a, int escape = 0) const {
        const size_t n = size_t(w_) * size_t(h_);
        Walks out{std::vector<float>(n, kFar), std::vector<int32_t>(n, -1)};
        using Entry = std::pair<float, int32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        out.cost[index(a.x, a.z)] = 0.0f;
        open.push({0.0f, int32_t(index(a.x, a.z))});
        static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
        static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
        while (!open.empty()) {
            auto [g0, i] = open.top();
            open.pop();
            if (g0 > out.cost[size_t(i)])
                continue;
            Cell c{int(i % w_), int(i / w_)};
            for (int k = 0; k < 8; ++k) {
                Cell m{c.x + kDx[k], c.z + kDz[k]};
                auto ok = [&](Cell to) {
                    bool near = std::abs(to.x - a.x) <= escape && std::abs(to.z - a.z) <= escape;
                    return near ? step(c, to) : passable(c, to);
                };
                if (!inside(m) || !ok(m))
                    continue;
                if (k >= 4 && (!ok(Cell{m.x, c.z}) || !ok(Cell{c.x, m.z})))
                    continue;
                float g = g0 + (k < 4 ? kCell : kCell * 1.4142f);
                size_t j = index(m.x, m.z);
                if (g < out.cost[j]) {
                    out.cost[j] = g;
                    out.from[j] = i;
                    open.push({g, int32_t(j)});
                }
            }
        }
        return out;
    }
    float cost(const Walks& w, Cell c) const { return w.cost[index(c.x, c.z)]; }
    // The cell nearest to c that a walk reaches, within `reach` cells, on a floor no further
    // than `rise` below or above `level`.
    bool nearest_reached(const Walks& w, Cell c, int reach, Cell& out, float level = 0.0f,
                         float rise = 1e9f) const {
        float best = kFar;
        for (int dz = -reach; dz <= reach; ++dz)
            for (int dx = -reach; dx <= reach; ++dx) {
                Cell n{c.x + dx, c.z + dz};
                if (!inside(n) || cost(w, n) == kFar || std::abs(floor(n) - level) > rise)
                    continue;
                float d = float(dx * dx + dz * dz);
                if (d < best)
                    best = d, out = n;
            }
        return best < kFar;
    }
    // The cells of the walk to c, the start first; empty when c cannot be reached.
    std::vector<Cell> path_to(const Walks& w, Cell c) const {
        std::vector<Cell> out;
        if (cost(w, c) == kFar)
            return out;
        for (int32_t i = int32_t(index(c.x, c.z)); i >= 0; i = w.from[size_t(i)])
            out.push_back(Cell{int(i % w_), int(i / w_)});
        std::reverse(out.begin(), out.end());
        return out;
    }
    // Whether the straight line from a to b stays on clear cells within a step of a's floor.
    bool open_line(engine::Vec3 a, engine::Vec3 b) const {
        float f = floor(cell_of(a.x, a.z));
        int n = int(glm::length(engine::Vec2(b.x - a.x, b.z - a.z)) / (kCell * 0.5f)) + 1;
        for (int i = 0; i <= n; ++i) {
            float t = float(i) / float(n);
            Cell c = cell_of(a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t);
            if (!clear(c) || std::abs(floor(c) - f) > kStepUp)
                return false;
        }
        return true;
    }

private:
    size_t index(int x, int z) const { return size_t(z) * size_t(w_) + size_t(x); }
    bool inside(Cell c) const { return c.x >= 0 && c.z >= 0 && c.x < w_ && c.z < h_; }
    // Up at most a step, down any height.
    bool step(Cell from, Cell to) const {
        return floor(to) > kNone && floor(to) - floor(from) <= kStepUp;
    }
    bool passable(Cell from, Cell to) const { return clear(to) && step(from, to); }

    static float floor_of(const std::vector<const Box*>& over) {
        // The highest top that has head room under every other box above it.
        float best = kNone;
        for (const Box* b : over) {
            bool room = true;
            for (const Box* o : over)
                if (o != b && o->bottom < b->top + kHeadRoom && o->top > b->top + 1e-3f)
                    room = false;
            if (room)
                best = std::max(best, b->top);
        }
        return best;
    }
    // Nothing within the body's half width stands more than a step above this floor.
    bool clear_at(int x, int z) const {
        float f = floor_[index(x, z)];
        if (f <= kNone)
            return false;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                Cell n{x + dx, z + dz};
                if (!inside(n))
                    continue;
                float g = floor_[index(n.x, n.z)];
                if (g > f + 2.0f * kStepUp)
                    return false;
            }
        return true;
    }

    float ox_ = 0, oz_ = 0;
    int w_ = 1, h_ = 1;
    std::vector<float> floor_;
    std::vector<uint8_t> clear_;
};

} // namespace playthrough
