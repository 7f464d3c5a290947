// Sprites by name: "button" is assets/sprites/button.png, loaded on first use and kept. An
// optional assets/sprites/sprites.json gives a sprite a border, in pixels, that stays unscaled
// when the sprite is stretched (nine-slice), e.g. {"button": {"border": 16}}.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/render/gl_api.h"

namespace engine {

class Log;

struct Sprite {
    unsigned texture = 0;
    int width = 0, height = 0;
    float border = 0.0f;
    // Every pixel opaque white: the sprite tints to exactly its colour, so it is drawn as a
    // plain rectangle, without reading the texture.
    bool plain_white = false;
};

class SpriteStore {
public:
    SpriteStore(const GlApi& gl, std::filesystem::path folder, Log& log);
    ~SpriteStore();
    SpriteStore(const SpriteStore&) = delete;
    SpriteStore& operator=(const SpriteStore&) = delete;

    // Null for a sprite that cannot be loaded; that is logged once per name and the caller
    // draws a plain rectangle instead.
    const Sprite* find(const std::string& name);

private:
    std::optional<Sprite> load(const std::string& name);
    void read_borders();

    const GlApi& gl_;
    std::filesystem::path folder_;
    Log& log_;
    std::unordered_map<std::string, std::optional<Sprite>> sprites_;
    std::unordered_map<std::string, float> borders_;
};

} // namespace engine
