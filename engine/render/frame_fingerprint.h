// A fingerprint of what a frame draws, so the window can skip drawing a frame that would look
// exactly like the one on screen. FNV-1a over whole 32-bit words: quick, and a collision between
// two frames is not a worry (the screen is redrawn every second anyway).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/math/types.h"

namespace engine {

class FrameHasher {
public:
    void add(uint64_t v) { h_ = (h_ ^ v) * 0x100000001B3ull; }
    void add_float(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        add(bits);
    }
    // Plain data of whole floats and words (matrices, colours, vertices), word by word.
    template <typename T> void add_words(const std::vector<T>& items) {
        static_assert(sizeof(T) % sizeof(uint32_t) == 0, "whole words only");
        add(items.size());
        const size_t words = items.size() * sizeof(T) / sizeof(uint32_t);
        const auto* bytes = reinterpret_cast<const unsigned char*>(items.data());
        for (size_t i = 0; i < words; ++i) {
            uint32_t w = 0;
            std::memcpy(&w, bytes + i * sizeof w, sizeof w);
            add(w);
        }
    }
    void add_matrix(const Mat4& m) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                add_float(m[c][r]);
    }
    void add_vec(const Vec3& v) {
        add_float(v.x);
        add_float(v.y);
        add_float(v.z);
    }
    void add_color(const Color& c) {
        add_vec(Vec3(c));
        add_float(c.a);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

} // namespace engine
