// The physics of one scene, stepped by the engine in fixed steps.
#pragma once

namespace engine {

class Scene;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene) : scene_(&scene) {}
    void step(float dt);

private:
    Scene* scene_;
};

} // namespace engine
