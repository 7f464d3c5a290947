#!/usr/bin/env python3
"""Draws the game's UI sprites into assets/sprites/ as small PNGs, and their nine-slice borders
into assets/sprites/sprites.json. Run it again after changing a shape; the PNGs are committed, so
the build never needs it. Standard library only."""
import json
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) floats in [0, 1], top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, round(c * 255))) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rounded_box_distance(x, y, w, h, r):
    """Signed distance from (x, y) to a w x h box with corner radius r (negative inside)."""
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def coverage(d):
    """Anti-aliased coverage of a pixel whose centre is at signed distance d."""
    return max(0.0, min(1.0, 0.5 - d))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def over(dst, src):
    """src over dst, both (r, g, b, a) straight alpha."""
    a = src[3] + dst[3] * (1 - src[3])
    if a <= 0:
        return (src[0], src[1], src[2], 0.0)
    rgb = tuple((s * src[3] + d * dst[3] * (1 - src[3])) / a for s, d in zip(src[:3], dst[:3]))
    return rgb + (a,)


def button(size, radius, top, bottom, edge, edge_width=3.0):
    """A rounded button face with a vertical gradient, a darker rim and a soft top highlight."""
    w = h = size
    rows = []
    for j in range(h):
        row = []
        for i in range(w):
            x, y = i + 0.5, j + 0.5
            d = rounded_box_distance(x, y, w, h, radius)
            face = mix(top, bottom, y / h)
            # The rim darkens toward the bottom a little more: it reads as a raised key.
            rim = mix(edge, tuple(c * 0.8 for c in edge), y / h)
            c = rim if d > -edge_width else face
            if -edge_width - 1 < d <= -edge_width:
                c = mix(face, rim, d + edge_width + 1)
            if d <= -edge_width and y < h * 0.45:
                c = mix(c, (1, 1, 1), 0.10 * (1 - y / (h * 0.45)))
            row.append(tuple(c[:3]) + (coverage(d),))
        rows.append(row)
    return rows


def panel(size, radius, color, edge, edge_width=2.0):
    w = h = size
    rows = []
    for j in range(h):
        row = []
        for i in range(w):
            d = rounded_box_distance(i + 0.5, j + 0.5, w, h, radius)
            c = edge if d > -edge_width else color
            row.append(tuple(c[:3]) + (coverage(d) * c[3],))
        rows.append(row)
    return rows


def circle(size, color, edge, edge_width=3.0):
    rows = []
    r = size / 2
    for j in range(size):
        row = []
        for i in range(size):
            d = math.hypot(i + 0.5 - r, j + 0.5 - r) - r
            c = edge if d > -edge_width else color
            row.append(tuple(c[:3]) + (coverage(d) * c[3],))
        rows.append(row)
    return rows


def star_distance(x, y, cx, cy, outer, inner):
    """Distance to a five-pointed star, negative inside (by its polygon's edges)."""
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rad = outer if k % 2 == 0 else inner
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    best = float("inf")
    inside = False
    for k in range(10):
        (x1, y1), (x2, y2) = pts[k], pts[(k + 1) % 10]
        dx, dy = x2 - x1, y2 - y1
        t = max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * dx / dy:
            inside = not inside
    return -best if inside else best


def level_icon(size, face_top, face_bottom, edge, symbol):
    """A square level tile; its middle stays clear for the level's number, and a small symbol
    sits in a corner: a padlock (locked), a star (current) or nothing (open)."""
    rows = button(size, size * 0.18, face_top, face_bottom, edge, 4.0)
    s = size
    for j in range(s):
        for i in range(s):
            x, y = i + 0.5, j + 0.5
            if symbol == "lock":
                cx, cy = s * 0.76, s * 0.76
                body = rounded_box_distance(x - (cx - s * 0.10), y - (cy - s * 0.05),
                                            s * 0.20, s * 0.15, s * 0.03)
                ring = abs(math.hypot(x - cx, y - (cy - s * 0.05)) - s * 0.065) - s * 0.022
                if y > cy - s * 0.05:
                    ring = max(ring, 1.0)
                d = min(body, ring)
                ink = (0.80, 0.82, 0.88, 1.0)
            elif symbol == "star":
                d = star_distance(x, y, s * 0.78, s * 0.23, s * 0.14, s * 0.06)
                ink = (1.0, 0.86, 0.25, 1.0)
            else:
                continue
            cov = coverage(d)
            if cov > 0 and rows[j][i][3] > 0:
                a = rows[j][i][3]
                rows[j][i] = over(rows[j][i], ink[:3] + (cov * ink[3],))[:3] + (a,)
    return rows


def badge(size, color, edge):
    """A rank badge: a star on a disc."""
    rows = circle(size, color, edge, 4.0)
    s = size
    for j in range(s):
        for i in range(s):
            d = star_distance(i + 0.5, j + 0.5, s * 0.5, s * 0.53, s * 0.32, s * 0.14)
            cov = coverage(d)
            if cov > 0:
                a = rows[j][i][3]
                rows[j][i] = over(rows[j][i], (1, 1, 1, cov * 0.9))[:3] + (a,)
    return rows


def plain(size):
    return [[(1, 1, 1, 1)] * size for _ in range(size)]


SPRITES = {
    # name: (pixels, nine-slice border in pixels or 0)
    "button": (lambda: button(64, 14, (0.33, 0.62, 0.98), (0.16, 0.42, 0.86), (0.08, 0.22, 0.50)), 18),
    "button_red": (lambda: button(64, 14, (0.96, 0.40, 0.36), (0.80, 0.20, 0.18), (0.45, 0.08, 0.07)), 18),
    "button_green": (lambda: button(64, 14, (0.42, 0.84, 0.40), (0.22, 0.64, 0.24), (0.09, 0.35, 0.10)), 18),
    "button_grey": (lambda: button(64, 14, (0.66, 0.68, 0.72), (0.46, 0.48, 0.53), (0.24, 0.25, 0.29)), 18),
    "panel": (lambda: panel(64, 16, (0.09, 0.11, 0.17, 0.97), (0.55, 0.65, 0.85, 1.0)), 20),
    "round_button": (lambda: circle(96, (1, 1, 1, 0.30), (1, 1, 1, 0.65)), 0),
    "level_locked": (lambda: level_icon(128, (0.42, 0.44, 0.50), (0.28, 0.30, 0.35), (0.15, 0.16, 0.2), "lock"), 0),
    "level_open": (lambda: level_icon(128, (0.40, 0.80, 0.42), (0.20, 0.58, 0.26), (0.08, 0.30, 0.12), ""), 0),
    "level_current": (lambda: level_icon(128, (0.35, 0.62, 0.98), (0.17, 0.40, 0.85), (0.07, 0.20, 0.50), "star"), 0),
    "badge_grey": (lambda: badge(96, (0.45, 0.47, 0.52, 1), (0.25, 0.26, 0.3, 1)), 0),
    "badge_yellow": (lambda: badge(96, (1.0, 0.78, 0.15, 1), (0.70, 0.45, 0.05, 1)), 0),
    "white": (lambda: plain(8), 0),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    borders = {}
    for name, (draw, border) in SPRITES.items():
        rows = draw()
        write_png(os.path.join(OUT, name + ".png"), len(rows[0]), len(rows), rows)
        if border:
            borders[name] = {"border": border}
    with open(os.path.join(OUT, "sprites.json"), "w") as f:
        json.dump(borders, f, indent=2, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
