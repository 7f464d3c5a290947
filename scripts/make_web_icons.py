#!/usr/bin/env python3
"""Draws the browser page's icons into app/web_icons/: a voxel hammer on the game's dark blue,
at the sizes the manifest and the tab need. Run it again after changing the shape; the PNGs are
committed, so the build never needs it. Standard library only."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "web_icons")
BACK = (0x1B / 255, 0x1F / 255, 0x2A / 255, 1.0)
HEAD = (0.96, 0.78, 0.26, 1.0)
HEAD_DARK = (0.78, 0.56, 0.16, 1.0)
HANDLE = (0.55, 0.36, 0.22, 1.0)

# The hammer on a 16 x 16 voxel grid (x, y from the top left), inside the maskable safe zone.
GRID = 16


def cell(x, y):
    if 3 <= y <= 6 and 3 <= x <= 12:
        return HEAD_DARK if y == 6 or x == 12 else HEAD
    if 7 <= y <= 13 and 7 <= x <= 8:
        return HANDLE
    return BACK


def icon(size):
    rows = []
    for py in range(size):
        y = py * GRID // size
        rows.append([cell(px * GRID // size, y) for px in range(size)])
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, size in (("favicon.png", 32), ("icon-192.png", 192), ("icon-512.png", 512)):
        write_png(os.path.join(OUT, name), size, size, icon(size))


if __name__ == "__main__":
    main()
