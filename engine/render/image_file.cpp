// Through stb_image and stb_image_write; both report failure without throwing.
#include "engine/render/image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

// `out` is written only on success, so a failed read leaves the caller's old image as it was.
bool read_png(const std::filesystem::path& file, RgbaImage& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb expand the pixels to four channels; `channels` gets the file's
    // own count, which is not needed here.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        const char* why = stbi_failure_reason();
        error = file.string() + ": " + (why ? why : "cannot be read");
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

bool write_png(const std::filesystem::path& file, const RgbaImage& image, std::string& error) {
    // stb takes the buffer's length on trust, so it must match exactly: a 2 x 3 image needs 24
    // bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        error = "the image to write has no pixels";
        return false;
    }
    if (file.has_parent_path()) {
        // The result is ignored: without the folder, the write below fails and reports it.
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels.data(),
                       image.width * 4) == 0) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace engine
