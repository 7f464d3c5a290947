// Sprite loading. Names are scene data, so a name that would reach outside the sprites folder is
// refused like a missing file.
#include "engine/render/sprite_store.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/gl_texture.h"
#include "engine/render/image_file.h"

namespace engine {

namespace {

// Compares whole path components: "a/../b" is refused even though it stays inside the folder,
// while "a..b" passes. An empty name is refused too.
bool safe_name(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return false;
    for (const auto& part : std::filesystem::path(name))
        if (part == "..")
            return false;
    return true;
}

} // namespace

SpriteStore::SpriteStore(const GlApi& gl, std::filesystem::path folder, Log& log)
    : gl_(gl), folder_(std::move(folder)), log_(log) {
    // `load` copies a border into the sprite when it is first loaded, so the borders must be known
    // before any `find`.
    read_borders();
}

SpriteStore::~SpriteStore() {
    for (auto& [name, sprite] : sprites_)
        if (sprite)
            gl_.DeleteTextures(1, &sprite->texture);
}

void SpriteStore::read_borders() {
    std::filesystem::path file = folder_ / "sprites.json";
    std::ifstream in(file);
    // The settings are optional, so a file that does not open leaves every border at 0 without a
    // warning.
    if (!in)
        return;
    try {
        nlohmann::json doc = nlohmann::json::parse(in);
        // Entries without a numeric border are skipped, and a negative one such as -4 becomes 0.
        for (const auto& [name, entry] : doc.items())
            if (entry.is_object() && entry.contains("border") && entry["border"].is_number())
                borders_[name] = std::max(0.0f, entry["border"].get<float>());
    } catch (const std::exception& e) {
        log_.warning("sprite settings " + file.string() + " are ignored: " + e.what());
    }
}

const Sprite* SpriteStore::find(const std::string& name) {
    auto it = sprites_.find(name);
    // A failed load is stored as an empty optional, so later calls neither touch the disk nor warn
    // again. Map elements stay put on rehash and none is erased, so the returned pointer holds for
    // the store's life.
    if (it == sprites_.end())
        it = sprites_.emplace(name, load(name)).first;
    return it->second ? &*it->second : nullptr;
}

std::optional<Sprite> SpriteStore::load(const std::string& name) {
    if (!safe_name(name)) {
        log_.warning("sprite \"" + name +
                     "\" is not a name in the sprites folder; drawn as a "
                     "plain rectangle");
        return std::nullopt;
    }
    std::filesystem::path file = folder_ / name;
    // Appended rather than replaced: "button" becomes "button.png" and "icon.v2" becomes
    // "icon.v2.png".
    if (file.extension() != ".png")
        file += ".png";
    RgbaImage image;
    std::string error;
    if (!read_png(file, image, error)) {
        log_.warning("sprite \"" + name + "\" cannot be loaded (" + error +
                     "); drawn as a plain rectangle");
        return std::nullopt;
    }
    Sprite s;
    s.texture =
        upload_texture(gl_, image.width, image.height, TextureFormat::Rgba8, image.pixels.data());
    s.width = image.width;
    s.height = image.height;
    // Alpha is tested along with the colours, so one translucent pixel is enough to keep the
    // texture in use.
    s.plain_white = std::all_of(image.pixels.begin(), image.pixels.end(),
                                [](uint8_t channel) { return channel == 255; });
    // Looked up by the name as requested: settings for "button" do not apply to a request for
    // "button.png".
    if (auto b = borders_.find(name); b != borders_.end())
        s.border = b->second;
    return s;
}

} // namespace engine
