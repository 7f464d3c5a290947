#!/usr/bin/env python3
"""Draws the game's application icon, a voxel hammer seen from above at an isometric angle, into
packaging/icons/: one PNG per hicolor size and an SVG of the same faces. Run it again after
changing the model; the files are committed, so packaging never needs it. Standard library only."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "icons")
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
NAME = "org.voxelhammer.VoxelHammer"

STEEL = ((0.82, 0.85, 0.90), (0.58, 0.62, 0.69), (0.42, 0.46, 0.54))
GOLD = ((1.00, 0.84, 0.35), (0.86, 0.64, 0.18), (0.68, 0.48, 0.10))
WOOD = ((0.80, 0.56, 0.32), (0.62, 0.40, 0.21), (0.47, 0.29, 0.14))


def voxels():
    """(x, y, z) -> face colours (top, +x side, +z side): a head of steel with golden ends on a
    wooden handle."""
    out = {}
    for x in range(5):
        for y in range(4, 6):
            for z in range(3):
                out[(x, y, z)] = GOLD if x in (0, 4) else STEEL
    for y in range(4):
        out[(2, y, 1)] = WOOD
    return out


def project(x, y, z):
    return ((x - z) * 0.8660254, (x + z) * 0.5 - y)


def faces():
    """Visible faces as (polygon, colour), farthest first."""
    model = voxels()
    out = []
    for (x, y, z) in sorted(model, key=lambda v: (v[0] + v[1] + v[2], v[1])):
        top, side_x, side_z = model[(x, y, z)]
        if (x, y + 1, z) not in model:
            out.append(([(x, y + 1, z), (x + 1, y + 1, z), (x + 1, y + 1, z + 1), (x, y + 1, z + 1)], top))
        if (x + 1, y, z) not in model:
            out.append(([(x + 1, y, z), (x + 1, y + 1, z), (x + 1, y + 1, z + 1), (x + 1, y, z + 1)], side_x))
        if (x, y, z + 1) not in model:
            out.append(([(x, y, z + 1), (x + 1, y, z + 1), (x + 1, y + 1, z + 1), (x, y + 1, z + 1)], side_z))
    return [([project(*p) for p in poly], colour) for poly, colour in out]


def fitted(polys, size, margin=0.06):
    xs = [p[0] for poly, _ in polys for p in poly]
    ys = [p[1] for poly, _ in polys for p in poly]
    span = max(max(xs) - min(xs), max(ys) - min(ys))
    scale = size * (1 - 2 * margin) / span
    ox = (size - (max(xs) - min(xs)) * scale) / 2 - min(xs) * scale
    oy = (size - (max(ys) - min(ys)) * scale) / 2 - min(ys) * scale
    return [([(x * scale + ox, y * scale + oy) for x, y in poly], c) for poly, c in polys]


def inside(poly, x, y):
    sign = 0
    for i, (ax, ay) in enumerate(poly):
        bx, by = poly[(i + 1) % len(poly)]
        cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
        if cross != 0:
            s = 1 if cross > 0 else -1
            if sign and s != sign:
                return False
            sign = s
    return True


def render(size, samples=4):
    polys = fitted(faces(), size)
    n = samples * samples
    # Per pixel, per sample: the colour of the last face drawn over it.
    hits = [[[None] * n for _ in range(size)] for _ in range(size)]
    for poly, colour in polys:
        x0 = max(0, int(min(p[0] for p in poly)))
        x1 = min(size - 1, int(max(p[0] for p in poly)) + 1)
        y0 = max(0, int(min(p[1] for p in poly)))
        y1 = min(size - 1, int(max(p[1] for p in poly)) + 1)
        for py in range(y0, y1 + 1):
            for px in range(x0, x1 + 1):
                cell = hits[py][px]
                for s in range(n):
                    sx = px + (s % samples + 0.5) / samples
                    sy = py + (s // samples + 0.5) / samples
                    if inside(poly, sx, sy):
                        cell[s] = colour
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            got = [c for c in hits[py][px] if c is not None]
            if not got:
                row.append((0, 0, 0, 0))
                continue
            alpha = len(got) / n
            rgb = [sum(c[i] for c in got) / len(got) for i in range(3)]
            row.append((rgb[0], rgb[1], rgb[2], alpha))
        rows.append(row)
    return rows


def svg(size=256):
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
             f'viewBox="0 0 {size} {size}">']
    for poly, (r, g, b) in fitted(faces(), size):
        points = " ".join(f"{x:.2f},{y:.2f}" for x, y in poly)
        fill = "#%02x%02x%02x" % tuple(round(c * 255) for c in (r, g, b))
        parts.append(f'<polygon points="{points}" fill="{fill}" stroke="{fill}" '
                     f'stroke-width="0.5" stroke-linejoin="round"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in SIZES:
        write_png(os.path.join(OUT, f"{size}.png"), size, size, render(size))
    with open(os.path.join(OUT, f"{NAME}.svg"), "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
