#!/usr/bin/env python3
"""Draws the game's voxel models and writes them into assets/models/ as MagicaVoxel .vox files,
several models to a file (a character's head, body, arm, hand, leg and foot; a prop's fixed and
turning parts), with an index of what each holds in assets/models/models.json. Run it again after
changing a shape; the .vox files are committed, so the build never needs it. Standard library only.

Shapes are drawn in the engine's axes (x right, y up, z forward; a character faces -z) and in the
local units of the object that will carry the model, so a part keeps the size and place of the
boxes it replaces. A model's `center` in models.json is where the middle of its voxels lands in
those units: the value its VoxelModel takes."""
import json
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "models")


def shade(color, f):
    return tuple(min(1.0, c * f) for c in color)


class Shape:
    """The voxels of one model: {(i, j, k): colour}, voxel (i, j, k) covering
    [i * scale, (i + 1) * scale] and so on in the object's local units."""

    def __init__(self, name, scale):
        self.name = name
        self.scale = scale
        self.voxels = {}

    def cell(self, v):
        return math.floor(v / self.scale + 0.5)

    def box(self, center, size, color, bevel=0):
        """A box in local units; `bevel` voxels cut off its four upright edges (and, from two up,
        the corners of its top and bottom), which rounds a block into something carved."""
        lo = [self.cell(c - s / 2) for c, s in zip(center, size)]
        hi = [max(l + 1, self.cell(c + s / 2)) for l, c, s in zip(lo, center, size)]
        for i in range(lo[0], hi[0]):
            for j in range(lo[1], hi[1]):
                for k in range(lo[2], hi[2]):
                    ex = min(i - lo[0], hi[0] - 1 - i)
                    ey = min(j - lo[1], hi[1] - 1 - j)
                    ez = min(k - lo[2], hi[2] - 1 - k)
                    upright_edge = ex + ez < bevel
                    corner = bevel > 1 and ex + ey + ez < bevel
                    if upright_edge or corner:
                        continue
                    self.voxels[(i, j, k)] = color
        return self

    def cylinder(self, axis, center, radius, length, color, inner=0.0):
        """An upright (axis 1), sideways (0) or lengthwise (2) disc or tube."""
        u, v = [a for a in range(3) if a != axis]
        lo = [self.cell(c - radius) - 1 for c in center]
        hi = [self.cell(c + radius) + 1 for c in center]
        lo[axis] = self.cell(center[axis] - length / 2)
        hi[axis] = max(lo[axis] + 1, self.cell(center[axis] + length / 2))
        for i in range(lo[0], hi[0]):
            for j in range(lo[1], hi[1]):
                for k in range(lo[2], hi[2]):
                    p = [(n + 0.5) * self.scale for n in (i, j, k)]
                    r = math.hypot(p[u] - center[u], p[v] - center[v])
                    if inner <= r <= radius:
                        self.voxels[(i, j, k)] = color
        return self

    def recolor(self, test, color):
        """Repaints the voxels whose centre passes `test`."""
        for key in self.voxels:
            p = tuple((n + 0.5) * self.scale for n in key)
            if test(p):
                self.voxels[key] = color(self.voxels[key]) if callable(color) else color
        return self

    def bounds(self):
        keys = self.voxels.keys()
        lo = [min(k[a] for k in keys) for a in range(3)]
        hi = [max(k[a] for k in keys) + 1 for a in range(3)]
        return lo, hi

    def center(self):
        lo, hi = self.bounds()
        return [round((l + h) / 2 * self.scale, 4) for l, h in zip(lo, hi)]


# ---------------------------------------------------------------- writing .vox


def chunk(ident, content, children=b""):
    return ident + struct.pack("<II", len(content), len(children)) + content + children


def surface(voxels):
    """The voxels with an empty neighbour: the inside of a solid is never seen, nor does it
    shade a corner, so leaving it out of the file changes nothing drawn."""
    steps = ((1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1))
    return {k: c for k, c in voxels.items()
            if any((k[0] + a, k[1] + b, k[2] + d) not in voxels for a, b, d in steps)}


def write_vox(path, shapes):
    """All shapes in one file, one model each, sharing one palette of up to 255 colours."""
    palette = []
    for s in shapes:
        for c in s.voxels.values():
            rgb = tuple(max(0, min(255, round(x * 255))) for x in c[:3])
            if rgb not in palette:
                palette.append(rgb)
    if len(palette) > 255:
        raise SystemExit(f"{path}: {len(palette)} colours, at most 255 fit")
    body = struct.pack("<I", len(shapes))
    children = chunk(b"PACK", body)
    for s in shapes:
        lo, hi = s.bounds()
        size = [h - l for l, h in zip(lo, hi)]
        if max(size) > 256:
            raise SystemExit(f"{path}: {s.name} is {size} voxels, at most 256 a side")
        # The file's z is up: engine (x, y, z) is file (x, z, y).
        children += chunk(b"SIZE", struct.pack("<III", size[0], size[2], size[1]))
        shell = surface(s.voxels)
        xyzi = bytearray(struct.pack("<I", len(shell)))
        for (i, j, k), c in sorted(shell.items()):
            rgb = tuple(max(0, min(255, round(x * 255))) for x in c[:3])
            xyzi += bytes((i - lo[0], k - lo[2], j - lo[1], palette.index(rgb) + 1))
        children += chunk(b"XYZI", bytes(xyzi))
    rgba = bytearray()
    for n in range(256):
        rgba += bytes(palette[n] + (255,)) if n < len(palette) else bytes(4)
    children += chunk(b"RGBA", bytes(rgba))
    with open(path, "wb") as f:
        f.write(b"VOX " + struct.pack("<I", 150) + chunk(b"MAIN", b"", children))


# ---------------------------------------------------------------- characters

INK = (0.1, 0.1, 0.12)
WHITE = (0.95, 0.95, 0.92)
CHAR = 0.04  # world units a voxel for characters


def eyes(s, xs, y, z, depth, color, open_):
    """Two eyes painted on a face at height y: open, 2 x 2 voxels with a glint; shut, a line."""
    for x in xs:
        if open_:
            s.box((x, y, z), (0.08, 0.08, depth), color)
            s.box((x - 0.02, y + 0.02, z), (0.04, 0.04, depth), WHITE)
        else:
            s.box((x, y - 0.02, z), (0.12, 0.04, depth), INK)


def head(look, open_=True):
    """A hero's or goblin's head: a 0.56 block from y 0 up, face toward -z."""
    s = Shape("head" if open_ else "head_closed", CHAR)
    skin = look["skin"]
    s.box((0, 0.28, 0), (0.56, 0.56, 0.56), skin, bevel=1)
    s.box((0, 0.3, -0.3), (0.04, 0.08, 0.04), shade(skin, 0.92))  # the nose stands out
    eyes(s, (0.13, -0.13), 0.32, -0.27, 0.02, look.get("eye", INK), open_)
    s.box((0, 0.14, -0.27), (0.16, 0.04, 0.02), shade(skin, 0.7))  # mouth
    look.get("headgear", lambda s: None)(s)
    return s


def body(look):
    """A 0.72 x 0.76 x 0.4 torso from y 0 up."""
    s = Shape("body", CHAR)
    s.box((0, 0.38, 0), (0.72, 0.76, 0.4), look["shirt"], bevel=1)
    s.box((0, 0.74, -0.19), (0.24, 0.04, 0.04), shade(look["shirt"], 0.75))  # collar
    look.get("chest", lambda s: None)(s)
    return s


def arm(look):
    s = Shape("arm", CHAR)
    s.box((0, -0.25, 0), (0.2, 0.5, 0.22), look["sleeve"], bevel=1)
    s.box((0, -0.46, 0), (0.22, 0.08, 0.24), shade(look["sleeve"], look.get("cuff", 0.8)))
    return s


def hand(look):
    s = Shape("hand", CHAR)
    s.box((0, -0.12, 0), (0.24, 0.24, 0.24), look["hand"], bevel=1)
    s.box((0, -0.14, -0.1), (0.16, 0.16, 0.08), shade(look["hand"], 0.9))  # the fingers' ridge
    return s


def leg(look):
    s = Shape("leg", CHAR)
    s.box((0, -0.225, 0), (0.28, 0.45, 0.3), look["legs"], bevel=1)
    s.box((0, -0.02, 0), (0.28, 0.06, 0.3), shade(look["legs"], 0.8))
    return s


def foot(look):
    s = Shape("foot", CHAR)
    s.box((0, -0.1, -0.06), (0.3, 0.2, 0.42), look["boots"], bevel=1)
    s.box((0, -0.18, -0.06), (0.32, 0.04, 0.44), shade(look["boots"], 0.6))  # sole
    return s


def hair(s, color):
    """Hair grown from the head's own voxels: its crown, the back and the sides above the ears,
    one voxel of volume on top and a fringe swept to one side."""
    s.recolor(lambda p: p[1] > 0.48 or (p[2] > 0.2 and p[1] > 0.2) or
              (abs(p[0]) > 0.24 and p[1] > 0.4 and p[2] > -0.16), color)
    s.box((0, 0.58, 0.02), (0.48, 0.04, 0.48), color)
    s.box((0.08, 0.46, -0.29), (0.32, 0.08, 0.04), color)


def helmet(steel):
    def put(s):
        s.box((0, 0.5, 0), (0.64, 0.2, 0.64), steel, bevel=1)
        s.box((0, 0.62, 0), (0.48, 0.06, 0.48), shade(steel, 1.08))
        s.box((0, 0.37, -0.3), (0.04, 0.14, 0.04), steel)  # nose guard
        s.box((0, 0.42, 0), (0.66, 0.04, 0.66), shade(steel, 0.85))  # rim
    return put


def belt(color, buckle):
    def put(s):
        s.box((0, 0.08, 0), (0.74, 0.1, 0.42), color)
        s.box((0, 0.08, -0.215), (0.12, 0.08, 0.02), buckle)
    return put


def axeman_hair(s):
    red = (0.62, 0.3, 0.12)
    hair(s, red)
    s.box((0, 0.11, -0.31), (0.5, 0.22, 0.08), red, bevel=1)  # beard
    s.box((0, 0.25, -0.3), (0.28, 0.06, 0.04), shade(red, 0.85))  # moustache
    s.box((0, 0.03, -0.33), (0.3, 0.08, 0.06), red)  # the beard's point


def axeman_strap(s):
    strap = (0.35, 0.25, 0.16)
    for n in range(18):  # from the right hip over the chest to the left shoulder
        x = -0.34 + n * 0.04
        y = 0.06 + n * 0.04
        s.box((x, y, -0.2), (0.08, 0.1, 0.04), strap)
        s.box((-x, y, 0.2), (0.08, 0.1, 0.04), strap)
    s.box((0, 0.08, 0), (0.74, 0.08, 0.42), shade(strap, 0.8))


def hammerman_helmet(s):
    gold = (0.9, 0.72, 0.2)
    s.box((0, 0.5, 0), (0.64, 0.24, 0.64), gold, bevel=1)
    s.box((0, 0.4, 0), (0.66, 0.04, 0.66), shade(gold, 0.8))
    s.box((0, 0.68, 0), (0.1, 0.16, 0.5), (0.8, 0.2, 0.15), bevel=1)  # crest


def hammerman_plate(s):
    steel = (0.5, 0.52, 0.56)
    s.box((0, 0.45, -0.21), (0.6, 0.4, 0.06), steel, bevel=1)
    for x in (-0.22, 0.22):
        for y in (0.3, 0.6):
            s.box((x, y, -0.245), (0.04, 0.04, 0.02), shade(steel, 1.3))  # rivets
    s.box((0, 0.08, 0), (0.74, 0.1, 0.42), (0.3, 0.2, 0.12))


def goblin_head_parts(s):
    green = (0.45, 0.7, 0.3)
    for side in (1, -1):  # ears, pointed and a little raised
        s.box((side * 0.34, 0.36, 0), (0.12, 0.14, 0.08), green)
        s.box((side * 0.44, 0.4, 0), (0.08, 0.1, 0.06), green)
        s.box((side * 0.5, 0.44, 0), (0.06, 0.04, 0.04), shade(green, 0.85))
    s.box((0, 0.22, -0.32), (0.1, 0.14, 0.08), shade(green, 0.85))  # nose
    s.box((0, 0.1, -0.27), (0.24, 0.04, 0.02), INK)  # a grin
    s.box((0.06, 0.06, -0.27), (0.04, 0.04, 0.02), WHITE)  # and a tooth
    s.box((0, 0.58, 0), (0.4, 0.04, 0.4), shade(green, 0.8))  # a bald patch


def goblin_vest(s):
    vest = (0.45, 0.3, 0.18)
    s.box((0, 0.45, -0.2), (0.16, 0.58, 0.04), (0.45, 0.7, 0.3))  # the vest hangs open
    s.box((0, 0.1, 0), (0.74, 0.1, 0.42), (0.2, 0.15, 0.1))
    s.box((0.2, 0.45, -0.21), (0.04, 0.04, 0.02), shade(vest, 0.6))
    s.box((-0.2, 0.35, -0.21), (0.04, 0.04, 0.02), shade(vest, 0.6))


HEROES = {
    "player": dict(skin=(0.96, 0.8, 0.64), shirt=(0.22, 0.42, 0.82), sleeve=(0.22, 0.42, 0.82),
                   hand=(0.96, 0.8, 0.64), legs=(0.2, 0.22, 0.32), boots=(0.35, 0.22, 0.12),
                   headgear=lambda s: hair(s, (0.42, 0.26, 0.14)),
                   chest=belt((0.35, 0.22, 0.12), (0.75, 0.75, 0.78))),
    "swordsman": dict(skin=(0.96, 0.8, 0.64), shirt=(0.22, 0.42, 0.82), sleeve=(0.22, 0.42, 0.82),
                      hand=(0.96, 0.8, 0.64), legs=(0.2, 0.22, 0.32), boots=(0.35, 0.22, 0.12),
                      headgear=helmet((0.72, 0.74, 0.78)),
                      chest=belt((0.35, 0.22, 0.12), (0.9, 0.72, 0.2))),
    "axeman": dict(skin=(0.93, 0.74, 0.58), shirt=(0.72, 0.2, 0.16), sleeve=(0.93, 0.74, 0.58),
                   cuff=0.92, hand=(0.93, 0.74, 0.58), legs=(0.35, 0.25, 0.16),
                   boots=(0.25, 0.16, 0.1), headgear=axeman_hair, chest=axeman_strap),
    "hammerman": dict(skin=(0.86, 0.68, 0.52), shirt=(0.28, 0.55, 0.3), sleeve=(0.5, 0.52, 0.56),
                      hand=(0.86, 0.68, 0.52), legs=(0.3, 0.3, 0.34), boots=(0.2, 0.2, 0.22),
                      headgear=hammerman_helmet, chest=hammerman_plate),
    "goblin": dict(skin=(0.45, 0.7, 0.3), eye=(0.9, 0.15, 0.1), shirt=(0.45, 0.3, 0.18),
                   sleeve=(0.45, 0.7, 0.3), cuff=0.9, hand=(0.45, 0.7, 0.3),
                   legs=(0.3, 0.22, 0.15), boots=(0.2, 0.15, 0.1), headgear=goblin_head_parts,
                   chest=goblin_vest),
}


def humanoid(look, closed=False):
    parts = [head(look), body(look), arm(look), hand(look), leg(look), foot(look)]
    if closed:
        parts.append(head(look, open_=False))
    return parts


YELLOW = (0.98, 0.82, 0.22)
WING = (0.8624, 0.7216, 0.1936)
ORANGE = (0.95, 0.5, 0.12)


def chick_head(open_=True):
    s = Shape("head" if open_ else "head_closed", CHAR)
    s.box((0, 0.26, 0), (0.56, 0.52, 0.52), YELLOW, bevel=3)
    eyes(s, (0.14, -0.14), 0.32, -0.23, 0.08, INK, open_)
    s.box((0, 0.2, -0.32), (0.2, 0.08, 0.16), ORANGE)  # beak
    s.box((0, 0.17, -0.36), (0.12, 0.04, 0.08), shade(ORANGE, 0.85))
    red = (0.85, 0.15, 0.12)
    for z, h in ((-0.1, 0.14), (0.0, 0.2), (0.1, 0.14)):  # a three-lobed comb
        s.box((0, 0.52 + h / 2, z), (0.08, h, 0.08), red)
    return s


def chick_parts(closed=False):
    b = Shape("body", CHAR)
    b.box((0, 0.35, 0), (0.8, 0.7, 0.8), YELLOW, bevel=4)
    for side in (1, -1):
        b.box((side * 0.43, 0.35, 0.05), (0.08, 0.36, 0.48), WING, bevel=2)
        b.box((side * 0.46, 0.22, 0.2), (0.06, 0.08, 0.08), shade(WING, 0.9))  # wing tips
    b.box((0, 0.3, -0.41), (0.32, 0.32, 0.04), (1.0, 0.9, 0.45), bevel=2)  # a pale breast
    tail = Shape("tail", CHAR)
    for n, x in enumerate((-0.12, 0.0, 0.12)):  # three tail feathers fanning up
        tail.box((x, 0.1 + 0.04 * (n % 2), 0.09), (0.1, 0.24 + 0.08 * (n % 2), 0.16), WING)
    leg_s = Shape("leg", CHAR).box((0, -0.21, 0), (0.08, 0.42, 0.08), ORANGE)
    foot_s = Shape("foot", CHAR)
    for x in (-0.08, 0.0, 0.08):  # three toes forward
        foot_s.box((x, -0.04, -0.1), (0.04, 0.04, 0.24), ORANGE)
    foot_s.box((0, -0.04, 0.06), (0.04, 0.04, 0.08), ORANGE)
    parts = [chick_head(), b, tail, leg_s, foot_s]
    if closed:
        parts.append(chick_head(open_=False))
    return parts


BROWN = (0.48, 0.32, 0.22)
DARK = (0.34, 0.22, 0.15)
HOOF = (0.18, 0.12, 0.1)
PINK = (0.86, 0.58, 0.55)
IVORY = (0.95, 0.93, 0.85)


def boar_head(open_=True):
    s = Shape("head" if open_ else "head_closed", CHAR)
    s.box((0, 0, -0.25), (0.62, 0.56, 0.5), BROWN, bevel=1)
    s.box((0, 0.24, -0.2), (0.5, 0.08, 0.4), DARK)  # brow
    eyes(s, (0.17, -0.17), 0.12, -0.49, 0.02, INK, open_)
    s.box((0, -0.08, -0.57), (0.34, 0.24, 0.16), PINK, bevel=1)  # snout
    for x in (0.06, -0.06):
        s.box((x, -0.06, -0.65), (0.04, 0.08, 0.02), shade(PINK, 0.5))  # nostrils
    for side in (1, -1):
        s.box((side * 0.2, -0.06, -0.56), (0.06, 0.12, 0.06), IVORY)  # tusks curling up
        s.box((side * 0.22, 0.02, -0.6), (0.04, 0.08, 0.04), IVORY)
        s.box((side * 0.24, 0.33, -0.1), (0.14, 0.16, 0.08), DARK)  # ears
        s.box((side * 0.26, 0.43, -0.1), (0.08, 0.06, 0.06), DARK)
    return s


def boar_parts(closed=False):
    b = Shape("body", CHAR)
    b.box((0, 0.3, 0), (0.85, 0.72, 1.3), BROWN, bevel=2)
    b.recolor(lambda p: p[1] < 0.08, shade(BROWN, 1.15))  # a lighter belly
    for n in range(11):  # a bristly mane along the back, longer toward the head
        z = -0.55 + n * 0.09
        h = 0.16 - n * 0.008
        b.box((0, 0.66 + h / 2, z), (0.2 + (n % 2) * 0.08, h, 0.06), DARK)
    tail = Shape("tail", CHAR)
    tail.box((0, -0.05, 0.08), (0.08, 0.08, 0.16), DARK)
    tail.box((0, -0.09, 0.2), (0.08, 0.08, 0.08), DARK)  # curling down
    tail.box((0, -0.17, 0.24), (0.08, 0.08, 0.08), shade(DARK, 0.8))
    leg_s = Shape("leg", CHAR).box((0, -0.2, 0), (0.22, 0.4, 0.22), DARK, bevel=1)
    foot_s = Shape("foot", CHAR).box((0, -0.075, -0.02), (0.24, 0.15, 0.28), HOOF, bevel=1)
    foot_s.box((0, -0.075, -0.16), (0.04, 0.15, 0.02), (0.05, 0.04, 0.04))  # split hoof
    parts = [boar_head(), b, tail, leg_s, foot_s]
    if closed:
        parts.append(boar_head(open_=False))
    return parts


# ---------------------------------------------------------------- weapons

WOOD = (0.45, 0.3, 0.18)
STEEL = (0.72, 0.74, 0.78)
GOLD = (1.0, 0.8, 0.15)
WEAPON = 0.02


def sword():
    s = Shape("sword", WEAPON)
    s.box((0, 0, 0), (0.08, 0.08, 0.22), WOOD)
    for z in (-0.06, 0.0, 0.06):  # leather wraps on the grip
        s.box((0, 0, z), (0.09, 0.09, 0.02), shade(WOOD, 0.7))
    s.box((0, 0, -0.14), (0.34, 0.07, 0.07), (0.9, 0.72, 0.2), bevel=1)
    s.box((0, 0, -0.56), (0.04, 0.14, 0.76), STEEL)
    s.box((0, 0, -0.52), (0.06, 0.02, 0.6), shade(STEEL, 0.8))  # the fuller
    s.box((0, 0, -0.96), (0.04, 0.08, 0.04), STEEL)  # the point
    s.box((0, 0, -0.99), (0.04, 0.04, 0.02), STEEL)
    s.box((0, 0, 0.13), (0.1, 0.1, 0.06), (0.9, 0.72, 0.2), bevel=1)
    return s


def axe():
    s = Shape("axe", WEAPON)
    s.box((0, 0, -0.2), (0.07, 0.07, 0.62), WOOD)
    s.box((0, 0.08, -0.44), (0.06, 0.3, 0.2), shade(STEEL, 0.85))
    s.box((0, 0.08, -0.56), (0.06, 0.38, 0.06), (0.85, 0.86, 0.9))  # the edge, flaring out
    s.box((0, 0.28, -0.58), (0.06, 0.04, 0.06), (0.85, 0.86, 0.9))
    s.box((0, -0.12, -0.58), (0.06, 0.04, 0.06), (0.85, 0.86, 0.9))
    s.box((0, 0.0, -0.32), (0.08, 0.1, 0.06), shade(STEEL, 0.6))  # the eye's collar
    return s


def great_hammer():
    s = Shape("great_hammer", WEAPON)
    s.box((0, 0, -0.4), (0.1, 0.1, 1.15), WOOD)
    s.box((0, 0, 0.1), (0.12, 0.12, 0.12), shade(WOOD, 0.7))  # pommel
    s.box((0, 0, -1.05), (0.42, 0.42, 0.62), (0.5, 0.52, 0.56), bevel=2)
    s.box((0, 0, -1.05), (0.46, 0.46, 0.08), (0.9, 0.72, 0.2))
    s.box((0, 0, -1.36), (0.3, 0.3, 0.02), shade((0.5, 0.52, 0.56), 0.8))  # striking face
    return s


def war_hammer():
    s = Shape("war_hammer", WEAPON)
    s.box((0, 0, -0.25), (0.08, 0.08, 0.7), WOOD)
    s.box((0, 0, -0.6), (0.22, 0.22, 0.36), (0.6, 0.62, 0.66), bevel=1)
    s.box((0, 0, -0.6), (0.24, 0.24, 0.04), shade((0.6, 0.62, 0.66), 0.75))
    return s


def thrown_hammer():
    s = Shape("hammer", WEAPON)
    s.box((0, 0, -0.05), (0.1, 0.1, 0.7), WOOD)
    s.box((0, 0, -0.38), (0.12, 0.12, 0.06), shade(WOOD, 0.7))  # grip end
    s.box((0, 0, 0.4), (0.4, 0.4, 0.3), (0.55, 0.57, 0.62), bevel=2)
    s.box((0, 0, 0.4), (0.42, 0.42, 0.06), shade((0.55, 0.57, 0.62), 0.8))
    return s


def spinning_hammer():
    s = Shape("spinning_hammer", 0.04)
    s.box((0.1, 0, 0), (1.2, 0.14, 0.14), WOOD)
    s.box((-0.55, 0, 0), (0.5, 0.5, 0.5), (0.55, 0.57, 0.62), bevel=1)
    s.box((-0.3, 0, 0), (0.1, 0.52, 0.52), (0.85, 0.65, 0.2))
    s.box((0.66, 0, 0), (0.08, 0.16, 0.16), shade(WOOD, 0.7))
    return s


# ---------------------------------------------------------------- treasures and pickups

TREASURE = 0.025


def coins():
    s = Shape("coins", TREASURE)
    for (x, y, z), r, c in (((0, 0.04, 0), 0.25, GOLD), ((0.03, 0.12, -0.02), 0.21,
                                                          (0.95, 0.72, 0.12)),
                            ((-0.02, 0.2, 0.02), 0.18, GOLD)):
        s.cylinder(1, (x, y, z), r, 0.075, c)
        s.cylinder(1, (x, y + 0.025, z), r - 0.05, 0.025, shade(c, 0.85))  # the stamped face
    return s


def goblet():
    silver = (0.78, 0.8, 0.86)
    s = Shape("goblet", TREASURE)
    s.cylinder(1, (0, 0.03, 0), 0.18, 0.05, silver)
    s.cylinder(1, (0, 0.21, 0), 0.05, 0.32, silver)
    s.cylinder(1, (0, 0.38, 0), 0.1, 0.04, silver)
    s.cylinder(1, (0, 0.5, 0), 0.2, 0.24, (0.86, 0.88, 0.94), inner=0.14)
    s.cylinder(1, (0, 0.4, 0), 0.2, 0.04, (0.86, 0.88, 0.94))
    s.cylinder(1, (0, 0.58, 0), 0.15, 0.025, (0.6, 0.08, 0.16))  # wine
    s.box((0, 0.48, -0.2), (0.06, 0.06, 0.03), (0.85, 0.1, 0.15))  # a garnet
    return s


def gem():
    green = (0.15, 0.8, 0.45)
    s = Shape("gem", TREASURE)
    # Two stepped pyramids: a cut emerald.
    for n in range(8):
        w = 0.36 - n * 0.04
        s.box((0, 0.3 + n * 0.035, 0), (w, 0.035, w), green if n else (0.1, 0.6, 0.35))
        s.box((0, 0.3 - n * 0.04, 0), (w, 0.04, w), (0.1, 0.6, 0.35) if n > 1 else green)
    s.box((0, 0.52, 0), (0.14, 0.04, 0.14), (0.45, 0.95, 0.65))
    s.box((-0.08, 0.42, -0.12), (0.04, 0.04, 0.04), (0.8, 1.0, 0.9))  # a sparkle
    return s


def crown():
    s = Shape("crown", TREASURE)
    s.cylinder(1, (0, 0.11, 0), 0.28, 0.22, GOLD, inner=0.22)
    s.cylinder(1, (0, 0.02, 0), 0.29, 0.04, shade(GOLD, 0.85), inner=0.2)
    for n in range(8):  # eight points round the rim, a pearl on each
        a = n * math.pi / 4
        x, z = 0.25 * math.sin(a), -0.25 * math.cos(a)
        s.box((x, 0.3, z), (0.06, 0.16, 0.06), GOLD)
        s.box((x, 0.4, z), (0.04, 0.04, 0.04), WHITE)
    s.box((0, 0.12, -0.28), (0.1, 0.1, 0.04), (0.85, 0.1, 0.15))  # ruby
    s.box((0.28, 0.12, 0), (0.04, 0.08, 0.08), (0.2, 0.4, 0.9))  # sapphires
    s.box((-0.28, 0.12, 0), (0.04, 0.08, 0.08), (0.2, 0.4, 0.9))
    return s


def gold_bars():
    s = Shape("gold_bars", TREASURE)

    def bar(x, y, color):
        s.box((x, y - 0.04, 0), (0.24, 0.08, 0.5), color)
        s.box((x, y + 0.04, 0), (0.18, 0.08, 0.44), shade(color, 1.06))  # tapered top
        s.box((x, y + 0.085, 0), (0.08, 0.01, 0.16), shade(color, 0.8))  # stamp

    bar(-0.14, 0.08, GOLD)
    bar(0.14, 0.08, (0.95, 0.72, 0.12))
    bar(0.0, 0.24, (1.0, 0.86, 0.3))
    s.box((0.1, 0.42, -0.1), (0.025, 0.1, 0.025), (1, 1, 0.85))  # a sparkle
    s.box((0.1, 0.42, -0.1), (0.1, 0.025, 0.025), (1, 1, 0.85))
    return s


def star():
    s = Shape("star", 0.05)
    gold, core = (1.0, 0.8, 0.15), (1.0, 0.92, 0.3)
    # A five-pointed star standing in the x-y plane, thicker in the middle.
    outer, inner = 0.36, 0.15
    pts = []
    for n in range(10):
        a = math.pi / 2 + n * math.pi / 5
        r = outer if n % 2 == 0 else inner
        pts.append((r * math.cos(a), r * math.sin(a)))

    def inside(x, y):
        hit = False
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    for i in range(-8, 8):
        for j in range(-8, 8):
            x, y = (i + 0.5) * s.scale, (j + 0.5) * s.scale
            if inside(x, y):
                d = math.hypot(x, y)
                depth = 2 if d < 0.12 else 1
                for k in range(-depth, depth):
                    s.voxels[(i, j, k)] = core if d < 0.12 else gold
    return s


# ---------------------------------------------------------------- chest and crate

def chest():
    s = Shape("chest", 0.05)
    wood, lid = (0.55, 0.33, 0.15), (0.45, 0.26, 0.12)
    iron, gold = (0.3, 0.3, 0.34), (1.0, 0.86, 0.3)
    s.box((0, 0.35, 0), (1.2, 0.7, 0.9), wood)
    for y in (0.2, 0.45):  # planks
        s.box((0, y, 0), (1.22, 0.05, 0.92), shade(wood, 0.8))
    s.box((0, 0.82, 0), (1.24, 0.24, 0.94), lid, bevel=1)
    s.box((0, 0.72, 0), (1.26, 0.04, 0.96), shade(lid, 0.8))
    for x in (0.4, -0.4):
        s.box((x, 0.5, 0), (0.1, 1.0, 0.96), iron)
    for x in (0.6, -0.6):  # iron corners
        s.box((x, 0.05, -0.45), (0.05, 0.1, 0.05), iron)
        s.box((x, 0.05, 0.45), (0.05, 0.1, 0.05), iron)
    s.box((0, 0.62, -0.47), (0.2, 0.24, 0.06), gold)
    s.box((0, 0.58, -0.5), (0.05, 0.1, 0.02), (0.2, 0.15, 0.1))  # keyhole
    return s


def crate():
    s = Shape("crate", 0.05)
    wood, slat, top = (0.62, 0.42, 0.22), (0.45, 0.28, 0.13), (0.7, 0.5, 0.28)
    s.box((0, 0.5, 0), (0.96, 0.96, 0.96), wood)
    for y in (0.15, 0.35, 0.55, 0.75):  # boards with dark gaps between
        s.recolor(lambda p, y=y: abs(p[1] - (y + 0.1)) < 0.026, shade(wood, 0.82))
    for sx in (1, -1):  # a frame round each side, and a slat across it
        for sz in (1, -1):
            s.box((sx * 0.525, 0.5, sz * 0.45), (0.05, 0.96, 0.1), slat)
            s.box((sx * 0.45, 0.5, sz * 0.525), (0.1, 0.96, 0.05), slat)
        s.box((0, 0.5, sx * 0.525), (1.0, 0.16, 0.05), slat)
        s.box((sx * 0.525, 0.5, 0), (0.05, 0.16, 1.0), slat)
    s.box((0, 0.98, 0), (1.0, 0.04, 1.0), top)
    s.box((0, 0.98, 0), (0.14, 0.06, 1.0), slat)
    s.box((0, 0.98, 0), (1.0, 0.06, 0.14), slat)
    return s


# ---------------------------------------------------------------- props

PROP = 0.1


def windmill_parts():
    tower = Shape("tower", PROP)
    stone, roof = (0.85, 0.82, 0.75), (0.6, 0.2, 0.15)
    tower.box((0, 2.0, 0), (1.6, 4.0, 1.6), stone)
    tower.recolor(lambda p: (int(p[1] / 0.1) % 5 == 0), shade(stone, 0.9))  # courses
    tower.box((0, 0.5, -0.8), (0.6, 1.0, 0.1), (0.4, 0.26, 0.14))  # door
    tower.box((0, 2.4, -0.8), (0.4, 0.4, 0.1), (0.2, 0.25, 0.35))  # window
    for n in range(4):  # a stepped roof
        w = 1.9 - n * 0.4
        tower.box((0, 4.05 + n * 0.15, 0), (w, 0.2, w), shade(roof, 1 - n * 0.04))
    tower.box((0, 4.7, 0), (0.2, 0.2, 0.2), (0.9, 0.72, 0.2))
    blades = Shape("blades", PROP)
    sail, frame = (0.95, 0.93, 0.88), (0.45, 0.3, 0.18)
    blades.box((0, 0, 0), (0.4, 0.4, 0.3), (0.3, 0.2, 0.12))
    for horizontal in (True, False):
        long_, thin = (4.4, 0.1) if horizontal else (0.1, 4.4)
        blades.box((0, 0, 0), (long_, thin, 0.1), frame)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):  # sails beside each arm
        cx, cy = dx * 1.3, dy * 1.3
        sx, sy = (1.6, 0.4) if dx else (0.4, 1.6)
        ox, oy = (0, 0.25 * dx) if dx else (-0.25 * dy, 0)
        blades.box((cx + ox, cy + oy, 0.05), (sx, sy, 0.1), sail)
    return [tower, blades]


def carousel_parts():
    pole = Shape("pole", 0.05)
    pole.box((0, 1.3, 0), (0.2, 2.6, 0.2), (0.8, 0.8, 0.82))
    for y in (0.4, 1.0, 1.6, 2.2):  # red stripes round the pole
        pole.box((0, y, 0), (0.22, 0.1, 0.22), (0.85, 0.2, 0.25))
    pole.box((0, 0.05, 0), (0.6, 0.1, 0.6), (0.5, 0.5, 0.52))  # base
    top = Shape("top", 0.05)
    red, cream = (0.85, 0.2, 0.25), (0.95, 0.9, 0.8)
    for n in range(3):  # a striped, stepped canopy
        w = 1.4 - n * 0.4
        top.box((0, 0.05 + n * 0.1, 0), (w, 0.1, w), red)
    top.recolor(lambda p: (int((p[0] + 1) / 0.2) + int((p[2] + 1) / 0.2)) % 2 == 0, cream)
    top.box((0, 0.4, 0), (0.1, 0.2, 0.1), (0.9, 0.75, 0.2))
    top.box((0, 0, 0), (3.0, 0.1, 0.1), (0.9, 0.75, 0.2))
    top.box((0, 0, 0), (0.1, 0.1, 3.0), (0.9, 0.75, 0.2))
    for (x, z), c in (((1.5, 0), (0.2, 0.5, 0.9)), ((-1.5, 0), (0.95, 0.85, 0.2)),
                      ((0, 1.5), (0.3, 0.8, 0.35)), ((0, -1.5), (0.9, 0.3, 0.6))):
        size = (0.05, 0.4, 0.3) if x else (0.3, 0.4, 0.05)
        top.box((x, -0.25, z), size, c)
        top.box((x, -0.05, z), (0.05, 0.1, 0.05), (0.9, 0.75, 0.2))  # the ring it hangs from
    return [pole, top]


def water_wheel():
    s = Shape("water_wheel", PROP)
    wood, dark = (0.62, 0.42, 0.22), (0.5, 0.33, 0.17)
    s.cylinder(2, (0, 0, 0), 1.75, 0.3, wood, inner=1.5)  # the rim
    s.box((0, 0, 0), (3.4, 0.2, 0.2), wood)
    s.box((0, 0, 0), (0.2, 3.4, 0.2), wood)
    for a in range(8):  # eight paddles round the rim
        ang = a * math.pi / 4
        x, y = 1.8 * math.cos(ang), 1.8 * math.sin(ang)
        if a % 2 == 0:
            size = (0.2, 0.9, 0.6) if abs(x) > 0.5 else (0.9, 0.2, 0.6)
        else:
            size = (0.5, 0.5, 0.6)
        s.box((x, y, 0), size, dark)
    s.cylinder(2, (0, 0, 0), 0.3, 0.7, (0.35, 0.22, 0.12))
    return s


def portal_parts():
    stone, dark = (0.45, 0.42, 0.55), (0.35, 0.33, 0.42)
    arch = Shape("arch", PROP)
    for x in (1.0, -1.0):
        arch.box((x, 1.5, 0), (0.4, 3.0, 0.5), stone)
    arch.box((0, 3.2, 0), (2.4, 0.4, 0.5), stone)
    arch.box((0, 3.45, 0), (1.2, 0.1, 0.5), dark)
    arch.box((0, 0.05, 0), (2.6, 0.1, 1.2), dark)
    arch.recolor(lambda p: int(p[1] / 0.1) % 6 == 3 and p[1] < 3.0, dark)  # block joints
    arch.box((0, 3.2, -0.3), (0.4, 0.2, 0.1), (0.8, 0.65, 1.0))  # a glowing keystone
    glow = Shape("glow", PROP)
    glow.box((0, 1.4, 0), (1.6, 2.8, 0.1), (0.45, 0.25, 0.95))
    glow.recolor(lambda p: math.hypot(p[0], p[1] - 1.4) < 0.6, (0.6, 0.4, 1.0))
    swirl = Shape("swirl", 0.05)
    for n in range(48):  # two arms of a spiral
        t = n / 47
        for arm_ in (0, math.pi):
            a = arm_ + t * 2.4 * math.pi
            r = 0.05 + 0.6 * t
            swirl.box((r * math.cos(a), r * math.sin(a), 0), (0.1, 0.1, 0.1), (0.8, 0.65, 1.0))
    return [arch, glow, swirl]


# ---------------------------------------------------------------- the files

def files():
    out = {}
    for hero in ("player", "swordsman", "axeman", "hammerman"):
        out[hero + ".vox"] = humanoid(HEROES[hero])
    out["goblin.vox"] = humanoid(HEROES["goblin"], closed=True)
    out["chick.vox"] = chick_parts(closed=True)
    out["boar.vox"] = boar_parts(closed=True)
    out["weapons.vox"] = [sword(), axe(), great_hammer(), war_hammer(), thrown_hammer(),
                          spinning_hammer()]
    out["treasures.vox"] = [coins(), goblet(), gem(), crown(), gold_bars(), star()]
    out["chest.vox"] = [chest(), crate()]
    out["windmill.vox"] = windmill_parts()
    out["carousel.vox"] = carousel_parts()
    out["water_wheel.vox"] = [water_wheel()]
    out["portal.vox"] = portal_parts()
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    index = {}
    for name, shapes in files().items():
        write_vox(os.path.join(OUT, name), shapes)
        index[name] = [{"index": n, "name": s.name, "scale": s.scale, "center": s.center()}
                       for n, s in enumerate(shapes)]
    with open(os.path.join(OUT, "models.json"), "w") as f:
        json.dump(index, f, indent=1)
        f.write("\n")
    print(f"wrote {len(index)} model files into {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
