// A headless engine with the game's classes, helpers that build level objects, the collecting
// player and the thrown hammer in code, and the debug log's info lines.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/math/rotation.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/ui/label.h"
#include "game/game_classes.h"

namespace level_objects_testing {

using namespace engine;

class LevelObjectsTest : public ::testing::Test {
protected:
    LevelObjectsTest() {
        game::register_game_classes(e.classes());
        e.log().set_sink([this](LogLevel level, std::string_view line) {
            (level == LogLevel::Info ? info : problems).emplace_back(line);
        });
    }

    Scene& scene() { return e.scene(); }

    Object* object(const std::string& name, const std::string& tag = "",
                   const Vec3& position = Vec3(0.0f)) {
        Object* o = scene().create_object(name);
        o->tag = tag;
        o->transform().set_position(position);
        return o;
    }
    // The level's score label, as the pickups look it up.
    Label* score_label() { return object("puanSayi")->add_component<Label>(); }

    // A contact from `other` as the physics world hands it over.
    static Collision contact_with(Object& other) {
        Collision c;
        c.object = &other;
        c.body_object = &other;
        c.collider = other.get_component<Collider>();
        return c;
    }

    // The thrown hammer: tagged "cekic", a body with a box collider, flying at `velocity`.
    Object* hammer(const Vec3& position, const Vec3& velocity) {
        Object* o = object("Hammer", "cekic", position);
        o->add_component<BoxCollider>()->size = Vec3(0.4f, 0.4f, 0.9f);
        auto* body = o->add_component<Rigidbody>();
        body->mass = 2.0f;
        body->use_gravity = false;
        body->set_velocity(velocity);
        return o;
    }

    // Static ground whose top is at y = 0.
    Object* ground() {
        Object* o = object("Ground", "", Vec3(0.0f, -0.5f, 0.0f));
        o->add_component<BoxCollider>()->size = Vec3(100.0f, 1.0f, 100.0f);
        return o;
    }

    bool alive(const Ref<Object>& o) const { return o.get() != nullptr; }

    // Whether two rotations turn alike (a quaternion and its negation do).
    static bool same_rotation(const Quat& a, const Quat& b) {
        return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
    }
    int32_t score() { return e.store().get_int("puan"); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame();
    }

    Engine e;
    std::vector<std::string> info;     // the debug log's info lines
    std::vector<std::string> problems; // its warnings and errors
};

} // namespace level_objects_testing
