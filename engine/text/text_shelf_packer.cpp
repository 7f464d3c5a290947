// Shelf packing: the first open shelf tall enough (and not far taller, so small glyphs do not
// waste tall rows) with room left takes the rectangle.
#include "engine/text/text_shelf_packer.h"

namespace engine {

bool ShelfPacker::place(int w, int h, PackedRect& out) {
    if (w <= 0 || h <= 0 || w > width_)
        return false;
    for (int i = 0; i < shelf_count_; ++i) {
        Shelf& s = shelves_[i];
        if (h <= s.height && h * 2 >= s.height && s.used + w <= width_) {
            out = {s.used, s.y};
            s.used += w;
            return true;
        }
    }
    if (shelf_count_ == kMaxShelves || bottom_ + h > height_)
        return false;
    Shelf& s = shelves_[shelf_count_++];
    s = Shelf{bottom_, h, w};
    bottom_ += h;
    out = {0, s.y};
    return true;
}

void ShelfPacker::clear() {
    shelf_count_ = 0;
    bottom_ = 0;
}

} // namespace engine
