// The playthrough bot: plays one level as a player would, with the level's on-screen buttons
// only. It looks at what the level shows (where the player stands, the pickups, the chest, the
// portal once it is open, the solid things in the way) and each moment goes for what pays best
// for the walk: the nearest rich pickups, or a throw at the chest when it stands close. Once the
// portal shows, it walks into it.
#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/playthrough_map.h"
#include "bench/playthrough_pad.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"

namespace playthrough {

inline bool shown(const engine::Object* o) {
    return o != nullptr && !o->destroying() && o->active_in_hierarchy();
}

class Bot {
public:
    Bot() = default;

    // Starts on the level now open; false when it lacks the player or the buttons.
    bool begin(engine::Engine& e) {
        e_ = &e;
        *this = Bot(e);
        player_ = e.scene().find_path("Boy");
        portal_ = e.scene().find_path("Portal");
        return player_.get() != nullptr && pad_.bind(e);
    }

    // What the bot is doing, for a trace.
    std::string describe() const {
        static const char* kGoals[] = {"none", "pickup", "chest", "portal"};
        const engine::Object* boy = player_.get();
        engine::Vec3 at = boy ? boy->transform().position() : engine::Vec3(0);
        engine::Vec3 to = map_ ? map_->centre(goal_cell_) : engine::Vec3(0);
        char line[200];
        std::snprintf(line, sizeof line, "at (%.1f %.1f %.1f) %s%s to (%.1f %.1f) path %zu", at.x,
                      at.y, at.z, kGoals[int(goal_)], throw_ ? " throwing" : "", to.x, to.z,
                      path_.size());
        return line;
    }

    // One frame's decisions, made before the frame runs.
    void think() {
        engine::Object* boy = player_.get();
        if (boy == nullptr)
            return;
        const float now = e_->time();
        const engine::Vec3 at = boy->transform().position();
        pad_.next_frame();
        if (throw_) {
            aim_and_throw(now);
            return;
        }
        if (now >= next_plan_ || goal_gone())
            plan(now, at);
        if (path_.empty()) {
            pad_.move(0, 0);
            return;
        }
        watch_progress(now);
        steer(at);
    }

private:
    explicit Bot(engine::Engine& e) : e_(&e) {}

    enum class Goal { None, Pickup, Chest, Portal };

    struct Throw {
        engine::Ref<engine::Object> chest;
        int dx, dz;
        float started;
        bool thrown = false;
    };

    static constexpr float kPlanGap = 0.3f;     // seconds between looks at the level
    static constexpr float kSight = 30.0f;      // how far the bot looks for pickups, metres
    static constexpr float kThrowFrom = 3.5f;   // metres from the chest where a throw starts
    static constexpr float kAim = 0.25f;        // seconds walking at the chest to face it
    static constexpr float kChestWorth = 90.0f; // three treasures of 10 to 50

    bool goal_gone() const {
        return goal_ != Goal::None && goal_ != Goal::Chest && !shown(target_.get());
    }

    void plan(float now, engine::Vec3 at) {
        next_plan_ = now + kPlanGap;
        map_ = std::make_unique<Map>(solid_boxes(e_->scene()));
        Cell here = map_->cell_of(at.x, at.z);
        Cell start = here;
        if (!lost_)
            map_->nearest_clear(here, 2, start);
        // Pressed against something, the bot may stand where the map's body does not fit.
        walks_ = map_->walks_from(start, lost_ ? 3 : 0);
        const Map::Walks& walks = walks_;

        goal_ = Goal::None;
        path_.clear();
        float best = 0.0f;
        // Takes the goal when it pays better for the walk than the best so far.
        auto consider = [&](Goal g, engine::Object* o, Cell c, float worth, float extra) {
            float cost = map_->cost(walks, c);
            if (cost == Map::kFar)
                return false;
            float score = worth / (cost + extra + 1.0f);
            if (score <= best)
                return false;
            best = score;
            goal_ = g;
            target_ = o;
            goal_cell_ = c;
            return true;
        };
        if (shown(portal_.get())) {
            Cell c;
            engine::Vec3 p = portal_.get()->transform().position();
            // Where the portal can be walked into: on the floor it stands on.
            if (map_->nearest_reached(walks, map_->cell_of(p.x, p.z), 6, c, p.y, 0.4f))
                consider(Goal::Portal, portal_.get(), c, 1e9f, 0.0f);
        }
        // What is in sight first; with nothing there, what the player saw earlier elsewhere.
        for (float sight : {kSight, 1e9f}) {
            if (goal_ != Goal::None)
                break;
            for (const auto& o : e_->scene().objects()) {
                if (!shown(o.get()) || banned(o.get(), now))
                    continue;
                if (int value = pickup_value(*o))
                    consider_pickup(*o, float(value), at, sight, consider);
                else if (o->get_component("sandik_patlat") != nullptr)
                    consider_chest(*o, consider);
            }
        }
        lost_ = goal_ == Goal::None && !lost_;
        if (goal_ == Goal::None)
            return;
        path_ = map_->path_to(walks, goal_cell_);
        const float left = map_->cost(walks, goal_cell_);
        if (target_.get() != last_target_ || left < best_left_ - 0.5f) {
            last_target_ = target_.get();
            best_left_ = left;
            last_progress_ = now;
        }
    }

    template <typename F>
    void consider_pickup(engine::Object& o, float value, engine::Vec3 at, float sight,
                         F& consider) {
        engine::Vec3 p = o.transform().position();
        if (glm::length(p - at) > sight)
            return;
        Cell c;
        // Within reach of a walking body: standing near it, on a floor a little below it.
        if (!map_->nearest_reached(walks_, map_->cell_of(p.x, p.z), 2, c, p.y - 0.6f, 1.2f))
            return;
        consider(Goal::Pickup, &o, c, value, 0.0f);
    }

    // The best place to throw from: a clear cell straight out from the chest along one of the
    // eight directions, with nothing in between.
    template <typename F> void consider_chest(engine::Object& o, F& consider) {
        engine::Vec3 c = o.transform().position();
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dz == 0)
                    continue;
                engine::Vec3 d = glm::normalize(engine::Vec3(float(dx), 0, float(dz)));
                engine::Vec3 spot = c - d * kThrowFrom;
                Cell s = map_->cell_of(spot.x, spot.z);
                if (!map_->clear(s) || !map_->open_line(map_->centre(s), c - d * 1.0f))
                    continue;
                if (consider(Goal::Chest, &o, s, kChestWorth, 1.5f))
                    throw_dir_ = {dx, dz};
            }
    }

    void watch_progress(float now) {
        // No nearer for a while: something the map does not show is in the way.
        if (now - last_progress_ > 2.0f) {
            if (engine::Object* t = target_.get())
                banned_[t] = now + 20.0f;
            pad_.jump(true);
            jump_until_ = now + 0.2f;
            last_target_ = nullptr;
            next_plan_ = now;
        }
        if (now >= jump_until_)
            pad_.jump(false);
    }

    void steer(engine::Vec3 at) {
        const engine::Vec3 goal = map_->centre(goal_cell_);
        if (goal_ == Goal::Chest &&
            glm::length(engine::Vec2(at.x - goal.x, at.z - goal.z)) < 0.4f) {
            throw_ = Throw{target_, throw_dir_.first, throw_dir_.second, e_->time()};
            return;
        }
        engine::Vec3 aim = goal;
        // The walk's cell a metre or so ahead of the nearest one.
        size_t nearest = 0;
        float d_best = 1e9f;
        for (size_t i = 0; i < path_.size(); ++i) {
            engine::Vec3 c = map_->centre(path_[i]);
            float d = glm::length(engine::Vec2(c.x - at.x, c.z - at.z));
            if (d < d_best)
                d_best = d, nearest = i;
        }
        if (nearest + 2 < path_.size())
            aim = map_->centre(path_[nearest + 2]);
        else if (engine::Object* t = target_.get(); t && goal_ != Goal::Chest)
            aim = t->transform().position(); // the last steps go straight at it
        engine::Vec2 d(aim.x - at.x, aim.z - at.z);
        if (glm::length(d) < 0.05f) {
            pad_.move(0, 0);
            return;
        }
        float angle = std::atan2(d.y, d.x);
        int octant = int(std::lround(angle / (3.14159265f / 4.0f)));
        static constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        static constexpr int kDz[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        int k = ((octant % 8) + 8) % 8;
        pad_.move(kDx[k], kDz[k]);
    }

    // At the throwing place: walk at the chest long enough to face it, tap the throw button,
    // then wait to see whether it burst.
    void aim_and_throw(float now) {
        Throw& t = *throw_;
        float since = now - t.started;
        if (since < kAim) {
            pad_.move(t.dx, t.dz);
            return;
        }
        if (!t.thrown) {
            pad_.move(0, 0);
            pad_.tap_throw();
            t.thrown = true;
            return;
        }
        if (since < kAim + 0.5f)
            return;
        if (shown(t.chest.get())) {
            // Missed: another go from the start, then leave this chest alone for a while.
            if (++misses_[t.chest.get()] >= 3)
                banned_[t.chest.get()] = now + 15.0f;
        }
        throw_.reset();
        next_plan_ = now;
        last_target_ = nullptr;
    }

    bool banned(const engine::Object* o, float now) const {
        auto it = banned_.find(o);
        return it != banned_.end() && it->second > now;
    }

    engine::Engine* e_ = nullptr;
    Pad pad_;
    engine::Ref<engine::Object> player_, portal_, target_;
    std::unique_ptr<Map> map_;
    Map::Walks walks_;
    Goal goal_ = Goal::None;
    Cell goal_cell_;
    std::vector<Cell> path_;
    float next_plan_ = 0.0f;
    const engine::Object* last_target_ = nullptr;
    bool lost_ = false; // nothing was reachable at the last look
    float best_left_ = 1e9f;
    float last_progress_ = 0.0f;
    float jump_until_ = 0.0f;
    std::pair<int, int> throw_dir_{0, 1};
    std::optional<Throw> throw_;
    std::map<const engine::Object*, float> banned_;
    std::map<const engine::Object*, int> misses_;
};

} // namespace playthrough
