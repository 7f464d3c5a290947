// Shelf packing of glyph rectangles into an image of fixed width and growing height: each shelf
// is a row as tall as the first rectangle put on it (or taller ones fit on a new shelf), filled
// left to right. Glyphs of one size and script are near one height, so little room is lost.
#pragma once

namespace engine {

struct PackedRect {
    int x = 0, y = 0; // top left, rows from the top
};

class ShelfPacker {
public:
    ShelfPacker(int width, int height) : width_(width), height_(height) {}

    // Finds room for a w x h rectangle; false when the image is full. A new shelf is opened
    // when no open shelf fits it, only while there is height left.
    bool place(int w, int h, PackedRect& out);
    // More rows at the bottom: what is placed stays where it is.
    void grow_to(int height) { height_ = height; }
    // Empties the image: everything placed is forgotten.
    void clear();

    bool empty() const { return shelf_count_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    static constexpr int kMaxShelves = 256;
    int width_, height_;
    Shelf shelves_[kMaxShelves];
    int shelf_count_ = 0;
    int bottom_ = 0; // the first row below the last shelf
};

} // namespace engine
