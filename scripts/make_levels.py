#!/usr/bin/env python3
"""Writes the five level scenes, assets/scenes/level1.json .. level5.json, and the chest room,
assets/scenes/chest_room.json.

Every level shares one frame: the level controller, the follow camera, the player, the HUD, the
rank pop-up, the on-screen controls and the chest with its six spawn points; each level adds its
own layout of ground, platforms, pickups, boxes, spinning hammers, props and the portal. Keeping
the frame in one place keeps the names that components and scripted runs rely on the same in
every level. Standard library only; the output is formatted as tools/format_scene.py does.
Usage: scripts/make_levels.py [OUTPUT_DIR]
"""
import json
import math
import os
import random
import re
import sys

# Offset of the follow camera from the player's feet, and its downward tilt: it looks along +z
# at the player from 14 units back and up, as the playground's camera looks at its origin.
CAMERA_OFFSET = (0.0, 7.0, -12.124)
CAMERA_TILT = 30.0

DARK = [0.06, 0.07, 0.1, 0.72]
CAPTION = [0.75, 0.8, 0.9, 1]
GOLD = [1, 0.86, 0.3, 1]


# ----- building blocks


def voxel(size, color, center=(0, 0, 0)):
    return {"class": "VoxelBox", "size": list(size), "center": list(center), "color": color}


def solid(name, position, size, color, euler=None):
    """A static box: collider and drawing of the same size, centred on position."""
    o = {"name": name, "position": list(position),
         "components": [{"class": "BoxCollider", "size": list(size)}, voxel(size, color)]}
    if euler:
        o["euler"] = list(euler)
    return o


def deco(name, position, size, color):
    """Drawing only: nothing collides with it."""
    return {"name": name, "position": list(position), "components": [voxel(size, color)]}


def group(name, children):
    return {"name": name, "children": children}


def developer_group(children):
    return {"name": "Developer", "components": [{"class": "DeveloperOnly"}], "children": children}


def menu_button():
    """The way back to the menu, pinned to the top right corner (as the arena's MENÜ), thumb-sized
    on a phone either way round."""
    where = {"anchor": [1, 1], "size": [150, 52], "offset": [-102.4, -48]}
    b = {"name": "MenuButton",
         "components": [{"class": "Image", "sprite": "button_grey", **where},
                        {"class": "Button", "onClick": "SceneLink.Open",
                         "target": "MenuButton", **where},
                        {"class": "SceneLink", "buildIndex": 0}],
         "children": [{"name": "Text", "components": [
             {"class": "Label", "text": "MENÜ", "fontSize": 22, **where}]}]}
    root = {"children": [b]}
    upright(root, {"MenuButton": (TOP_RIGHT, (-200, -120), (340, 170), 60)})
    sideways(root, {"MenuButton": (TOP_RIGHT, (-110, -65), (200, 100), 34)})
    return b


def placed(template, name, position, euler=None, **overrides):
    o = {"template": template, "name": name, "position": list(position)}
    if euler:
        o["euler"] = list(euler)
    o.update(overrides)
    return o


def stairs(name, start, axis, steps, width, color, rise=0.25, run=1.0, base=0.0):
    """Steps rising along +axis ('x', 'z', '-x' or '-z') from start, the first one rise above
    base, each rise below the controller's step offset, so the player walks up them. Each step
    reaches down to the ground, so no stair floats."""
    out = []
    sign = -1.0 if axis.startswith("-") else 1.0
    along = 0 if axis.endswith("x") else 2
    for i in range(steps):
        top = base + rise * (i + 1)
        centre = list(start)
        centre[along] += sign * run * (i + 0.5)
        centre[1] = top / 2
        size = [width, top, width]
        size[along] = run
        step = solid(f"{name}{i + 1}", centre, size, color)
        # A lighter nosing along each step's front edge, so the flight reads as steps.
        nose = [0, top / 2 - 0.03, 0]
        nose[along] = -sign * run / 2 + sign * 0.06
        nose_size = [width, 0.06, width]
        nose_size[along] = 0.12
        step["components"].append(voxel(nose_size, [round(min(1, c * 1.15), 3) for c in color[:3]] + [1], nose))
        out.append(step)
    return out


def tree(name, position, height=2.2, leaves=(0.2, 0.55, 0.25, 1)):
    """A trunk under a canopy of leaf blocks in several greens, each tree its own."""
    x, y, z = position
    rng = random.Random(f"{name}{x}{z}")
    canopy = [voxel((2, 1.6, 2), shade(leaves, rng), (0, height + 0.8, 0)),
              voxel((1.2, 0.7, 1.2), shade(leaves, rng), (0, height + 1.9, 0))]
    for dx, dz in [(0.7, 0.5), (-0.6, -0.6), (0.4, -0.8), (-0.8, 0.6)]:
        canopy.append(voxel((0.7, 0.6, 0.7), shade(leaves, rng, 0.15),
                            (dx, height + rng.choice([0.3, 0.9, 1.4]), dz)))
    return {"name": name, "position": [x, y, z],
            "components": [{"class": "BoxCollider", "size": [0.6, height, 0.6],
                            "center": [0, height / 2, 0]}],
            "children": [
                {"name": "Trunk", "components": [
                    voxel((0.5, height, 0.5), [0.45, 0.3, 0.18, 1], (0, height / 2, 0)),
                    voxel((0.56, 0.3, 0.56), [0.36, 0.24, 0.14, 1], (0, 0.15, 0))]},
                {"name": "Leaves", "components": canopy}]}


def stars(positions):
    return group("Stars", [placed("star", "yildiz", p) for p in positions])


def crates(positions):
    return group("Crates", [placed("crate", f"Crate{i + 1}", p) for i, p in enumerate(positions)])


def spinning_hammers(positions):
    return group("SpinningHammers",
                 [placed("spinning_hammer", f"SpinningHammer{i + 1}", p)
                  for i, p in enumerate(positions)])


# ----- surfaces with voxel grain: tiles, bricks, edges, torches


def shade(color, rng, spread=0.07):
    """The colour a little lighter or darker, with a faint shift of hue, as voxels vary."""
    k = 1 + rng.uniform(-spread, spread)
    return [round(min(1, max(0, c * k + rng.uniform(-0.015, 0.015))), 3) for c in color[:3]] + [1]


def tiled(name, position, size, color, rng, tile=2.0, edge=None, collider=True):
    """A static slab drawn as a grid of tiles of varied shade, each a hair proud of the next so
    the seams show, with a darker rim round its sides: one collider, many boxes."""
    sx, sy, sz = size
    boxes = []
    nx, nz = max(1, round(sx / tile)), max(1, round(sz / tile))
    tx, tz = sx / nx, sz / nz
    for i in range(nx):
        for j in range(nz):
            lift = rng.choice([0, 0, 0.02, 0.04])
            boxes.append(voxel((round(tx - 0.04, 3), 0.2 + lift, round(tz - 0.04, 3)),
                               shade(color, rng),
                               (round(-sx / 2 + tx * (i + 0.5), 3), round(sy / 2 - 0.1 + lift / 2, 3),
                                round(-sz / 2 + tz * (j + 0.5), 3))))
    if sy > 0.2:
        rim = edge or [round(c * 0.7, 3) for c in color[:3]] + [1]
        boxes.append(voxel((sx, sy - 0.2, sz), rim, (0, -0.1, 0)))
    solid_part = [{"class": "BoxCollider", "size": list(size)}] if collider else []
    return {"name": name, "position": list(position), "components": solid_part + boxes}


def paving(name, position, size, color, rng, tile=1.0):
    """A path, road or trail laid on the ground: flagstones of varied shade, drawn only."""
    return tiled(name, position, size, color, rng, tile=tile, collider=False)


def bricks(name, position, size, color, rng, brick=1.0, course=0.5):
    """A wall of staggered bricks of varied shade under a lighter coping: one collider."""
    sx, sy, sz = size
    along_x = sx >= sz
    length = sx if along_x else sz
    boxes = []
    rows = max(1, round((sy - 0.15) / course))
    h = (sy - 0.15) / rows
    for r in range(rows):
        start = -length / 2
        offsets = [start]
        pos = start + (brick / 2 if r % 2 else 0)
        while pos < length / 2 - 1e-6:
            if pos > start + 1e-6:
                offsets.append(pos)
            pos += brick
        offsets.append(length / 2)
        for a, b in zip(offsets, offsets[1:]):
            if b - a < 0.05:
                continue
            mid = (a + b) / 2
            y = -sy / 2 + h * (r + 0.5)
            dims = (b - a - 0.05, h - 0.05, sz + 0.04) if along_x else (sx + 0.04, h - 0.05, b - a - 0.05)
            centre = (mid, y, 0) if along_x else (0, y, mid)
            boxes.append(voxel(tuple(round(v, 3) for v in dims), shade(color, rng, 0.1),
                               tuple(round(v, 3) for v in centre)))
    boxes.append(voxel((sx, sy, sz), [round(c * 0.55, 3) for c in color[:3]] + [1]))  # mortar
    cap = [round(min(1, c * 1.18), 3) for c in color[:3]] + [1]
    boxes.append(voxel((sx + 0.12, 0.15, sz + 0.12), cap, (0, sy / 2 - 0.075, 0)))
    return {"name": name, "position": list(position),
            "components": [{"class": "BoxCollider", "size": list(size)}] + boxes}


FLAME = [1, 0.62, 0.18, 1]
FLAME_CORE = [1, 0.9, 0.45, 1]


def torch(name, position, height=1.6):
    """A post with a burning head: drawn only, it lights the way along a path."""
    x, y, z = position
    return {"name": name, "position": [x, y, z], "components": [
        voxel((0.16, height, 0.16), [0.35, 0.24, 0.14, 1], (0, height / 2, 0)),
        voxel((0.3, 0.12, 0.3), [0.25, 0.25, 0.28, 1], (0, height, 0)),
        voxel((0.26, 0.3, 0.26), FLAME, (0, height + 0.2, 0)),
        voxel((0.14, 0.22, 0.14), FLAME_CORE, (0, height + 0.4, 0))]}


def torches(name, positions, height=1.6):
    return group(name, [torch(f"Torch{i + 1}", p, height) for i, p in enumerate(positions)])


def beacon(position, color):
    """The portal's standing stones, seen from the start: two pillars with torches and a tall
    column of light between them where the portal appears."""
    x, y, z = position
    stone = [0.5, 0.5, 0.56, 1]
    return group("PortalSite", [
        solid("PillarWest", (x - 2.4, y + 1.6, z), (0.7, 3.2, 0.7), stone),
        solid("PillarEast", (x + 2.4, y + 1.6, z), (0.7, 3.2, 0.7), stone),
        deco("Lintel", (x, y + 3.35, z), (5.5, 0.3, 0.8), [0.42, 0.42, 0.48, 1]),
        deco("Step", (x, y + 0.05, z), (4.2, 0.1, 1.6), [0.6, 0.6, 0.66, 1]),
        deco("Glow", (x, y + 3.6 + 6, z), (0.5, 12, 0.5), color),
        deco("GlowCap", (x, y + 15.7, z), (1.1, 0.4, 1.1), color),
        torch("TorchWest", (x - 2.4, y + 3.2, z - 0.45), 0.3),
        torch("TorchEast", (x + 2.4, y + 3.2, z - 0.45), 0.3),
    ])


def sign(name, position, text, yaw=0):
    """A wooden sign on a post with a painted word, facing the camera."""
    x, y, z = position
    return {"name": name, "position": [x, y, z], "euler": [0, yaw, 0], "components": [
        voxel((0.18, 1.5, 0.18), [0.4, 0.28, 0.16, 1], (0, 0.75, 0)),
        voxel((2.4, 0.8, 0.12), [0.62, 0.46, 0.28, 1], (0, 1.6, 0)),
        voxel((2.5, 0.06, 0.14), [0.45, 0.32, 0.18, 1], (0, 2.0, 0)),
        {"class": "BoxCollider", "size": [0.3, 1.5, 0.3], "center": [0, 0.75, 0]}],
        "children": [{"name": "Text", "position": [0, 1.6, -0.08], "components": [
            {"class": "TextMesh", "text": text, "color": [0.2, 0.12, 0.05, 1],
             "characterSize": 0.12, "fontSize": 40, "anchor": "MiddleCenter",
             "alignment": "Center"}]}]}


def deep_water(name, x0, z0, x1, z1, rng, gaps=()):
    """Water too deep to wade: a rippled surface and, over it, a collider no jump clears, cut
    where a bridge crosses. gaps: (x0, x1) spans along x (or z for a north-south stream) left
    open for bridges."""
    along_x = (x1 - x0) >= (z1 - z0)
    lo, hi = (x0, x1) if along_x else (z0, z1)
    cuts = sorted(gaps)
    spans, at = [], lo
    for a, b in cuts:
        spans.append((at, a))
        at = b
    spans.append((at, hi))
    parts = []
    for i, (a, b) in enumerate(spans):
        if b - a <= 0.01:
            continue
        if along_x:
            centre, size = ((a + b) / 2, 6, (z0 + z1) / 2), (b - a, 12, z1 - z0)
        else:
            centre, size = ((x0 + x1) / 2, 6, (a + b) / 2), (x1 - x0, 12, b - a)
        parts.append({"name": f"Deep{i + 1}", "position": [round(v, 3) for v in centre],
                      "components": [{"class": "BoxCollider", "size": [round(v, 3) for v in size]}]})
    surface = []
    w, d = x1 - x0, z1 - z0
    n = max(1, round(max(w, d) / 1.5))
    for k in range(n):
        t = (k + 0.5) / n
        cx = x0 + w * t if along_x else (x0 + x1) / 2
        cz = (z0 + z1) / 2 if along_x else z0 + d * t
        size = (w / n, 0.04, d) if along_x else (w, 0.04, d / n)
        surface.append(voxel(tuple(round(v, 3) for v in size), shade(WATER, rng, 0.08),
                             (round(cx, 3), 0.02 + rng.choice([0, 0.01]), round(cz, 3))))
    for k in range(max(1, n // 2)):
        rx = rng.uniform(x0 + 0.5, x1 - 0.5)
        rz = rng.uniform(z0 + 0.3, z1 - 0.3)
        surface.append(voxel((0.8, 0.05, 0.12), [0.7, 0.85, 0.98, 1], (round(rx, 2), 0.05, round(rz, 2))))
    return group(name, [{"name": "Surface", "components": surface}, *parts])


# ----- what a level pays: gems laid in trails, rings and fields

# A gem is worth 50 (the richest pickup), so a level's 50000 points need 1000 of them: each
# level lays out about 1150, in trails a running player sweeps at about three a second, so the
# portal opens after four to eight minutes of play. Treasure from the chest adds 90 a burst on
# average, stars 10 each.
GEM_SPACING = 1.25
GEM_HEIGHT = 0.45
HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATE_DIR = os.path.join(HERE, "..", "assets", "templates")


def template_colliders(name):
    """The solid box colliders of a template: (centre offset, size) pairs, unrotated."""
    with open(os.path.join(TEMPLATE_DIR, name + ".json")) as f:
        doc = json.load(f)
    out = []

    def walk(o, at):
        at = [at[i] + o.get("position", [0, 0, 0])[i] for i in range(3)]
        for c in o.get("components", []):
            if c.get("class") == "BoxCollider" and not c.get("isTrigger"):
                centre = c.get("center", [0, 0, 0])
                out.append(([at[i] + centre[i] for i in range(3)], c.get("size", [1, 1, 1])))
        for child in o.get("children", []):
            walk(child, at)
        if "template" in o and o is not doc:
            for centre, size in template_colliders(o["template"]):
                out.append(([at[i] + centre[i] for i in range(3)], size))

    walk(doc, [0, 0, 0])
    return out


def footprints(objects, at=(0, 0, 0)):
    """Every solid box of a world as (x0, z0, x1, z1, bottom, top), rotations ignored (the
    level's rotated boxes are small or square)."""
    out = []
    for o in objects:
        pos = [at[i] + o.get("position", [0, 0, 0])[i] for i in range(3)]
        boxes = []
        for c in o.get("components", []):
            if c.get("class") == "BoxCollider" and not c.get("isTrigger"):
                centre = c.get("center", [0, 0, 0])
                boxes.append(([pos[i] + centre[i] for i in range(3)], c.get("size", [1, 1, 1])))
        if "template" in o:
            boxes += [([pos[i] + c[i] for i in range(3)], size)
                      for c, size in template_colliders(o["template"])]
        for (cx, cy, cz), (sx, sy, sz) in boxes:
            if o.get("euler") and abs(o["euler"][1]) % 180 == 90:
                sx, sz = sz, sx
            out.append((cx - sx / 2, cz - sz / 2, cx + sx / 2, cz + sz / 2, cy - sy / 2,
                        cy + sy / 2))
        out += footprints(o.get("children", []), pos)
    return out


def free(spots, boxes, floor, margin=0.75):
    """The spots where a body standing on `floor` touches no box rising above it."""
    keep = []
    for x, z in spots:
        blocked = any(b[0] - margin < x < b[2] + margin and b[1] - margin < z < b[3] + margin
                      and b[5] > floor + 0.3 and b[4] < floor + 1.9 for b in boxes)
        if not blocked:
            keep.append((x, z))
    return keep


def line_spots(points, spacing=GEM_SPACING):
    """Evenly spaced spots along a polyline of (x, z) points."""
    out = []
    carry = 0.0
    for (x0, z0), (x1, z1) in zip(points, points[1:]):
        length = ((x1 - x0) ** 2 + (z1 - z0) ** 2) ** 0.5
        d = carry
        while d <= length:
            t = d / length if length else 0
            out.append((round(x0 + (x1 - x0) * t, 2), round(z0 + (z1 - z0) * t, 2)))
            d += spacing
        carry = d - length
    return out


def serpentine(x0, z0, x1, z1, rows, spacing=GEM_SPACING):
    """A trail winding across a field, row after row along x, so one walk sweeps it."""
    points = []
    for r in range(rows):
        z = z0 + (z1 - z0) * r / max(rows - 1, 1)
        points += [(x0, z), (x1, z)] if r % 2 == 0 else [(x1, z), (x0, z)]
    return line_spots(points, spacing)


def ring(cx, cz, radius, count):
    return [(round(cx + radius * math.cos(2 * math.pi * i / count), 2),
             round(cz + radius * math.sin(2 * math.pi * i / count), 2)) for i in range(count)]


def grid(x0, z0, x1, z1, spacing=GEM_SPACING):
    out = []
    z = z0
    while z <= z1 + 1e-6:
        x = x0
        while x <= x1 + 1e-6:
            out.append((round(x, 2), round(z, 2)))
            x += spacing
        z += spacing
    return out


# Where the player starts, and the first steps north (the first star and the chest), stay
# clear of gems: the first moments show one star and the chest, as the tour begins.
START_CLEAR = (-3.5, -3, 3.5, 12.5)


def gems(name, world, spots, floor=0.0):
    """Gems on the free spots, standing on `floor`."""
    boxes = footprints(world)
    x0, z0, x1, z1 = START_CLEAR
    spots = [(x, z) for x, z in spots if not (x0 < x < x1 and z0 < z < z1 and floor == 0)]
    placed_gems = [placed("gem", "Gem", (x, round(floor + GEM_HEIGHT, 2), z))
                   for x, z in free(spots, boxes, floor)]
    return group(name, placed_gems)


def gem_count(world):
    n = 0
    for o in world:
        n += sum(1 for c in o.get("children", []) if c.get("template") == "gem")
    return n


# ----- the chest and its spawn points


def chest_model():
    """A chest's drawing: the chest model of scripts/make_models.py, its bottom at the origin."""
    return {"name": "Model", "components": [{"class": "VoxelModel", "file": "chest.vox",
                                             "index": 0, "scale": 0.05, "center": [0, 0.5, 0]}]}


TREASURES = ["treasure_coins", "treasure_goblet", "treasure_gem", "treasure_crown",
             "treasure_gold_bars"]


def chest(position, spawn_points, euler=(0, 0, 0)):
    """The bursting chest: it copies itself to one of six spawn points and leaves three treasures
    in a row along +x from where it stood."""
    fields = {"class": "sandik_patlat", "sandik1": "Chests/Chest"}
    for i in range(6):
        fields[f"nokta{i + 1}"] = f"Chests/SpawnPoints/nokta{i + 1}"
    fields["sandikSesi"] = "Chests/ChestSound"
    for i, t in enumerate(TREASURES):
        fields[f"hazine{i + 1}"] = {"template": t}
    fields["rotationgenel"] = "Chests/TreasureFacing"
    return group("Chests", [
        {"name": "Chest", "position": list(position), "euler": list(euler),
         "components": [fields, {"class": "BoxCollider", "size": [1.2, 1, 0.9],
                                 "center": [0, 0.5, 0]}],
         "children": [chest_model()]},
        group("SpawnPoints", [{"name": f"nokta{i + 1}", "position": list(p)}
                              for i, p in enumerate(spawn_points)]),
        {"name": "TreasureFacing", "euler": [0, 45, 0]},
        {"name": "ChestSound", "position": list(position),
         "components": [{"class": "AudioSource", "clip": "chest_burst", "volume": 0.9}]},
    ])


# ----- the shared frame

# Corners and edges of the screen a group of widgets is pinned to. Widgets are written with the
# anchor where they sit on the 1280 x 720 reference screen; pinning moves the anchor to the
# group's corner and keeps the place as an offset in reference pixels, so the group keeps its
# shape and stays by its corner on any screen (offsets and sizes scale together).
TOP_LEFT, TOP, TOP_RIGHT = (0, 1), (0.5, 1), (1, 1)
CENTRE = (0.5, 0.5)
BOTTOM_LEFT, BOTTOM_RIGHT = (0, 0), (1, 0)
WIDGETS = {"Label", "Image", "Button", "Slider", "InputField"}


def pin(o, corner):
    """Pins the widgets of o and its descendants (those not placed in a parent) to corner."""
    for c in o.get("components", []):
        if c.get("class") in WIDGETS and not c.get("inParent"):
            a = c.get("anchor", [0.5, 0.5])
            off = c.get("offset", [0, 0])
            c["anchor"] = list(corner)
            c["offset"] = [round(off[0] + (a[0] - corner[0]) * 1280, 2),
                           round(off[1] + (a[1] - corner[1]) * 720, 2)]
    for child in o.get("children", []):
        pin(child, corner)
    return o


def pinned(corner, *objects):
    return [pin(o, corner) for o in objects]



def label(name, text, anchor, size, font, color=None, **extra):
    c = {"class": "Label", "text": text, "fontSize": font, "anchor": list(anchor),
         "size": list(size)}
    if color:
        c["color"] = color
    c.update(extra)
    return {"name": name, "components": [c]}


def image(name, sprite, anchor, size, color=None, children=None):
    c = {"class": "Image", "sprite": sprite, "anchor": list(anchor), "size": list(size)}
    if color:
        c["color"] = color
    o = {"name": name, "components": [c]}
    if children:
        o["children"] = children
    return o


def button(name, sprite, anchor, size, text, font, on_click=None, on_down=None, on_up=None,
           offset=None):
    b = {"class": "Button", "anchor": list(anchor), "size": list(size)}
    if on_click:
        b["onClick"] = on_click
    if on_down:
        b["onDown"] = on_down
        b["onUp"] = on_up
    o = {"name": name,
         "components": [{"class": "Image", "sprite": sprite, "anchor": list(anchor),
                         "size": list(size)}, b],
         "children": [label("Text", text, anchor, size, font, overflow="Shrink")]}
    if offset:
        for w in [*o["components"], o["children"][0]["components"][0]]:
            w["offset"] = list(offset)
    return o


# Badges sit above the slider where each rank's threshold falls: 10000, 20000, 35000 and 50000
# of the 50000 the slider spans.
SLIDER_WIDTH = 500
BADGE_AT = [0.2, 0.4, 0.7, 1.0]


def badge_anchor(fraction):
    left = (1280 - SLIDER_WIDTH) / 2
    return [round((left + fraction * SLIDER_WIDTH) / 1280, 4), 0.88]


def canvas(title):
    badges = []
    for i, f in enumerate(BADGE_AT):
        a = badge_anchor(f)
        # The rank's number under its badge, clear of the badge's star.
        badges.append(image(f"Badge{i + 2}", "badge_grey", a, (40, 40), children=[
            label("Number", str(i + 2), (a[0], 0.838), (40, 20), 16, CAPTION)]))
    # Shown only with the developer tools on (DeveloperOnly hides it otherwise).
    developer = developer_group([
        image("Backdrop", "white", (0.105, 0.72), (250, 132), DARK),
        label("Caption", "GELİŞTİRİCİ", (0.105, 0.785), (240, 24), 16, CAPTION),
        {"name": "testt", "components": [{"class": "InputField", "placeholder": "puan",
                                          "anchor": [0.07, 0.725], "size": [150, 40]}]},
        button("TestButton", "button_grey", (0.165, 0.725), (70, 40), "AYAR", 16,
               on_click="baslangic_kontroller.tesbtn"),
        {"name": "puanart", "components": [{"class": "InputField", "placeholder": "puan",
                                            "anchor": [0.07, 0.66], "size": [150, 40]}]},
        button("AddButton", "button_grey", (0.165, 0.66), (70, 40), "YAZ", 16,
               on_click="baslangic_kontroller.puanarttir"),
    ])
    popup = {"name": "seviyepanel", "active": False, "children": [
        image("Background", "panel", (0.5, 0.55), (480, 300)),
        label("Title", "YENİ SEVİYE", (0.5, 0.705), (420, 40), 30, CAPTION),
        label("seviyeYazi", "1", (0.5, 0.595), (200, 110), 96, GOLD),
        label("seviyeUyari", "TEBRİKLER!", (0.5, 0.48), (440, 40), 28),
        button("CloseButton", "button_green", (0.5, 0.395), (200, 56), "TAMAM", 26,
               on_click="baslangic_kontroller.seviyekapat"),
    ]}
    hud = {"name": "Canvas", "children": [
        *pinned(TOP_LEFT,
                image("ScorePanel", "white", (0.1, 0.917), (230, 100), DARK),
                label("ScoreCaption", "PUAN", (0.1, 0.955), (220, 28), 20, CAPTION),
                label("puanSayi", "0", (0.1, 0.895), (220, 48), 40, overflow="Shrink")),
        *pinned(TOP,
                image("ProgressPanel", "white", (0.5, 0.905), (560, 130), DARK),
                label("LevelTitle", title, (0.5, 0.968), (540, 28), 20, CAPTION,
                      overflow="Shrink"),
                # A light frame round the slider, whose dark track would vanish into the panel.
                image("ProgressFrame", "white", (0.5, 0.928), (SLIDER_WIDTH + 6, 26),
                      [0.78, 0.8, 0.88, 0.9]),
                {"name": "Progress", "components": [{"class": "Slider", "anchor": [0.5, 0.928],
                                                     "size": [SLIDER_WIDTH, 20]}]},
                group("Badges", badges)),
        *pinned(TOP_RIGHT,
                image("PlayerPanel", "white", (0.815, 0.917), (230, 100), DARK),
                label("PlayerCaption", "OYUNCU", (0.815, 0.955), (220, 28), 20, CAPTION),
                # Names run to 32 characters: they shrink, then end in an ellipsis.
                label("PlayerName", "-", (0.815, 0.895), (220, 44), 30, overflow="Shrink",
                      minFontSize=10),
                button("ExitButton", "button_red", (0.955, 0.917), (92, 64), "ÇIKIŞ", 22,
                       on_click="baslangic_kontroller.cikisBtn")),
        pin(developer, TOP_LEFT),
        pin(popup, CENTRE),
    ]}
    upright(hud, portrait_hud())
    sideways(hud, compact_hud())
    return hud


# The HUD held upright (a PortraitLayout on each object): at 390 CSS px across a reference pixel
# is 0.3 CSS px, so text is 46 or more and touch targets 150 or more. The corner panels and the
# exit share the top row, the progress panel spans the screen under them, the developer panel
# sits below that, far above the on-screen controls.
def portrait_hud():
    slider = 1100
    p = {
        "ScorePanel": (TOP_LEFT, (300, -130), (560, 220), 0),
        "ScoreCaption": (TOP_LEFT, (300, -60), (540, 70), 50),
        "puanSayi": (TOP_LEFT, (300, -160), (540, 110), 90),
        "PlayerPanel": (TOP_RIGHT, (-455, -130), (450, 220), 0),
        "PlayerCaption": (TOP_RIGHT, (-455, -60), (430, 70), 50),
        "PlayerName": (TOP_RIGHT, (-455, -160), (430, 110), 70),
        "ExitButton": (TOP_RIGHT, (-100, -130), (160, 160), 48),
        "ProgressPanel": (TOP, (0, -420), (1240, 300), 0),
        "LevelTitle": (TOP, (0, -320), (1200, 70), 50),
        "ProgressFrame": (TOP, (0, -400), (slider + 6, 40), 0),
        "Progress": (TOP, (0, -400), (slider, 34), 0),
        "Developer/Backdrop": (TOP_LEFT, (330, -800), (620, 380), 0),
        "Developer/Caption": (TOP_LEFT, (330, -650), (600, 60), 46),
        "Developer/testt": (TOP_LEFT, (200, -760), (340, 120), 50),
        "Developer/TestButton": (TOP_LEFT, (480, -760), (180, 120), 46),
        "Developer/puanart": (TOP_LEFT, (200, -900), (340, 120), 50),
        "Developer/AddButton": (TOP_LEFT, (480, -900), (180, 120), 46),
        "seviyepanel/Background": (CENTRE, (0, 0), (1200, 900), 0),
        "seviyepanel/Title": (CENTRE, (0, 330), (1100, 110), 80),
        "seviyepanel/seviyeYazi": (CENTRE, (0, 130), (500, 260), 230),
        "seviyepanel/seviyeUyari": (CENTRE, (0, -90), (1100, 110), 70),
        "seviyepanel/CloseButton": (CENTRE, (0, -300), (600, 170), 72),
    }
    for i, f in enumerate(BADGE_AT):
        x = round(-slider / 2 + f * slider, 2)
        if f == 1.0:
            x -= 36  # the last badge inside the panel's edge
        p[f"Badges/Badge{i + 2}"] = (TOP, (x, -465), (64, 64), 0)
        p[f"Badges/Badge{i + 2}/Number"] = (TOP, (x, -532), (80, 54), 50)
    return p


def arrange(root, places, kind="PortraitLayout", path=""):
    """Adds a screen arrangement (kind: PortraitLayout or CompactLayout) to each object of root's
    tree named in places (paths below root); a button's text child takes its button's place."""
    for o in root.get("children", []):
        here = path + o["name"]
        if here in places:
            anchor, offset, size, font = places[here]
            layout = {"class": kind, "anchor": list(anchor), "offset": list(offset),
                      "size": list(size)}
            o["components"].append(dict(layout))
            for child in o.get("children", []):
                if child["name"] == "Text":
                    child["components"].append(dict(layout, fontSize=font))
            if font and not any(c["class"] == "Button" for c in o["components"]):
                o["components"][-1]["fontSize"] = font
        arrange(o, places, kind, here + "/")


def upright(root, places):
    arrange(root, places, "PortraitLayout")


def sideways(root, places):
    arrange(root, places, "CompactLayout")


# The HUD on a phone held sideways (a CompactLayout on each object): at 390 CSS px high a
# reference pixel is 0.54 CSS px (0.52 on a 667 x 375 phone), so text is 28 or more and touch
# targets 90 or more. The three panels and the exit share the top row within 1280 reference
# pixels (a 16:9 phone's width); the developer panel sits under the score panel, above the
# on-screen controls.
def compact_hud():
    slider = 400
    p = {
        "ScorePanel": (TOP_LEFT, (150, -75), (260, 130), 0),
        "ScoreCaption": (TOP_LEFT, (150, -35), (240, 40), 28),
        "puanSayi": (TOP_LEFT, (150, -95), (240, 60), 48),
        "PlayerPanel": (TOP_RIGHT, (-280, -75), (260, 130), 0),
        "PlayerCaption": (TOP_RIGHT, (-280, -35), (240, 40), 28),
        "PlayerName": (TOP_RIGHT, (-280, -95), (240, 60), 40),
        "ExitButton": (TOP_RIGHT, (-75, -65), (130, 100), 32),
        "ProgressPanel": (TOP, (0, -88), (440, 160), 0),
        "LevelTitle": (TOP, (0, -30), (420, 40), 28),
        "ProgressFrame": (TOP, (0, -68), (slider + 6, 26), 0),
        "Progress": (TOP, (0, -68), (slider, 20), 0),
        "Developer/Backdrop": (TOP_LEFT, (150, -232), (260, 116), 0),
        "Developer/Caption": (TOP_LEFT, (150, -186), (240, 24), 18),
        "Developer/testt": (TOP_LEFT, (100, -222), (150, 40), 0),
        "Developer/TestButton": (TOP_LEFT, (225, -222), (90, 40), 18),
        "Developer/puanart": (TOP_LEFT, (100, -266), (150, 40), 0),
        "Developer/AddButton": (TOP_LEFT, (225, -266), (90, 40), 18),
        "seviyepanel/Background": (CENTRE, (0, 0), (620, 560), 0),
        "seviyepanel/Title": (CENTRE, (0, 210), (560, 60), 40),
        "seviyepanel/seviyeYazi": (CENTRE, (0, 80), (240, 150), 120),
        "seviyepanel/seviyeUyari": (CENTRE, (0, -60), (560, 60), 36),
        "seviyepanel/CloseButton": (CENTRE, (0, -190), (320, 110), 40),
    }
    for i, f in enumerate(BADGE_AT):
        x = round(-slider / 2 + f * slider, 2)
        if f == 1.0:
            x -= 22  # the last badge inside the panel's edge
        p[f"Badges/Badge{i + 2}"] = (TOP, (x, -108), (40, 40), 0)
        p[f"Badges/Badge{i + 2}/Number"] = (TOP, (x, -145), (44, 30), 28)
    return p


# The on-screen controls, in reference pixels from the bottom corners: a cross of movement
# buttons under the left thumb, the four actions in a square under the right. Every button is
# above the bottom banner strip (58 reference pixels), so an ad never covers one, and none
# touches another. Their canvas scale blends the width and height ratios, so that on a narrow
# screen (portrait) they keep a thumb's size instead of shrinking with the width.
PAD = 100
MOVE_CENTRE = (175, 225)
MOVE_STEP = 110
ACTION_COLUMNS = (-75, -190)
ACTION_ROWS = (130, 245)


# The controls' scale on a phone is about 0.52 CSS px a reference pixel at the least (a 667 x 375
# phone either way round): 28 is 14.6 CSS px.
PHONE_CONTROL_FONT = 28


def same_place(o, font):
    """An arrangement that keeps o's own widget placement and only sets the text size."""
    w = o["components"][0]
    return (tuple(w["anchor"]), tuple(w.get("offset", (0, 0))), tuple(w["size"]), font)


def controls():
    pb = "PlayerBehaviour."
    cx, cy = MOVE_CENTRE

    def move(name, text, dx, dy, press, release):
        return button(name, "button", BOTTOM_LEFT, (PAD, PAD), text, 24,
                      on_down=pb + press, on_up=pb + release,
                      offset=(cx + dx * MOVE_STEP, cy + dy * MOVE_STEP))

    def action(name, sprite, text, column, row, press, release):
        return button(name, sprite, BOTTOM_RIGHT, (PAD, PAD), text, 22,
                      on_down=pb + press, on_up=pb + release,
                      offset=(ACTION_COLUMNS[column], ACTION_ROWS[row]))

    # Shown on touch screens; out of the way once the keyboard is used and no touch was seen.
    # On a phone either way round the letters grow to a legible size in the same places.
    buttons = [
        move("Forward", "W", 0, 1, "ileribas", "ilericek"),
        move("Back", "S", 0, -1, "geribas", "gericek"),
        move("Left", "A", -1, 0, "solbas", "solcek"),
        move("Right", "D", 1, 0, "sagbas", "sagcek"),
        action("Jump", "button_green", "ZIPLA", 0, 0, "ziplabas", "ziplacek"),
        action("Throw", "button_red", "AT", 1, 0, "atisbas", "atiscek"),
        action("Dash", "button", "ATIL", 0, 1, "atilbas", "atilcek"),
        action("Attack2", "button_grey", "VUR", 1, 1, "vurbas", "vurcek"),
    ]
    for b in buttons:
        for kind in ("PortraitLayout", "CompactLayout"):
            arrange(b, {"Text": same_place(b["children"][0], PHONE_CONTROL_FONT)}, kind)
    return {"name": "Controls",
            "components": [{"class": "TouchControls"},
                           {"class": "CanvasScaler", "screenMatchMode": "MatchWidthOrHeight",
                            "matchWidthOrHeight": 0.5}],
            "children": buttons}


def controller(n):
    c = {"class": "baslangic_kontroller",
         "puanYazi": "Canvas/puanSayi",
         "oyuncuYazi": "Canvas/PlayerName",
         "puanSlider": "Canvas/Progress"}
    for r in range(2, 6):
        c[f"rakam{r}"] = f"Canvas/Badges/Badge{r}"
    c.update({"sari": "badge_yellow",
              "seviyepanel": "Canvas/seviyepanel",
              "seviyeYazi": "Canvas/seviyepanel/seviyeYazi",
              "seviyeUyari": "Canvas/seviyepanel/seviyeUyari",
              "testt": "Canvas/Developer/testt",
              "portal": "Portal",
              "cikar": (n - 1) * 50000,
              "playprefsBolumNo": f"bolum{n}",
              "puanart": "Canvas/Developer/puanart",
              "mevcutBolum": n})
    return {"name": "Level", "components": [c]}


def level(n, title, sky, light_euler, start, world, portal_at, portal_yaw=0):
    """One level: the shared frame around its own world. The player starts at start facing +z."""
    sx, sy, sz = start
    cam = [sx + CAMERA_OFFSET[0], sy + CAMERA_OFFSET[1], sz + CAMERA_OFFSET[2]]
    next_scene = n + 1 if n < 5 else 0
    return {"objects": [
        controller(n),
        {"name": "Main Camera", "tag": "MainCamera", "position": cam,
         "euler": [CAMERA_TILT, 0, 0],
         "components": [{"class": "Camera", "fieldOfView": 55, "farClip": 160,
                         "background": sky},
                        {"class": "kameraTakip", "kure": "Boy"}]},
        {"name": "Directional Light", "euler": list(light_euler),
         "components": [{"class": "Light", "color": [1, 0.96, 0.9, 1], "intensity": 1}]},
        *world,
        beacon(portal_at, PORTAL_GLOW),
        placed("portal", "Portal", portal_at, euler=(0, portal_yaw, 0), active=False,
               components=[{"class": "bolum_gec", "bolumno": next_scene}]),
        placed("level_player", "Boy", start, euler=(0, 180, 0)),
        canvas(title),
        controls(),
    ]}


# ----- the five layouts

GRASS = [0.42, 0.62, 0.33, 1]
DIRT = [0.62, 0.5, 0.34, 1]
STONE = [0.55, 0.55, 0.6, 1]
WATER = [0.25, 0.5, 0.8, 1]
PORTAL_GLOW = [0.72, 0.5, 1, 1]
SAND = [0.86, 0.78, 0.55, 1]


def fence(name, x0, x1, z0, z1, color, rng, height=0.8):
    """Four low brick walls round a field; low enough that the camera sees over them."""
    w = 0.4
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    return group(name, [
        bricks("North", (cx, height / 2, z1), (x1 - x0 + w, height, w), color, rng),
        bricks("South", (cx, height / 2, z0), (x1 - x0 + w, height, w), color, rng),
        bricks("East", (x0, height / 2, cz), (w, height, z1 - z0), color, rng),
        bricks("West", (x1, height / 2, cz), (w, height, z1 - z0), color, rng),
    ])


def treasure_room(name, x0, z0, x1, z1, door_z, color, rng, height=1.6, door_west=True):
    """A walled treasure garden with a doorway on its west (or east) side, torches at the door
    and in the corners. Returns the walls and torches, and the chest's six spawn points inside,
    each with room for the treasure row along +x."""
    t = 0.6
    dz0, dz1 = door_z
    door_x, far_x = (x0, x1) if door_west else (x1, x0)
    walls = [
        bricks("North", ((x0 + x1) / 2, height / 2, z1), (x1 - x0 + t, height, t), color, rng),
        bricks("South", ((x0 + x1) / 2, height / 2, z0), (x1 - x0 + t, height, t), color, rng),
        bricks("Back", (far_x, height / 2, (z0 + z1) / 2), (t, height, z1 - z0), color, rng),
        bricks("DoorLeft", (door_x, height / 2, (z0 + dz0) / 2), (t, height, dz0 - z0), color, rng),
        bricks("DoorRight", (door_x, height / 2, (dz1 + z1) / 2), (t, height, z1 - dz1), color, rng),
    ]
    side = -0.6 if door_west else 0.6
    lights = torches("Torches", [(door_x + side, 0, dz0 - 0.6), (door_x + side, 0, dz1 + 0.6),
                                 (x0 + 0.8, 0, z0 + 0.8), (x1 - 0.8, 0, z0 + 0.8),
                                 (x0 + 0.8, 0, z1 - 0.8), (x1 - 0.8, 0, z1 - 0.8)])
    w, d = x1 - x0, z1 - z0
    spawn = [(round(x0 + w * fx, 2), 0, round(z0 + d * fz, 2))
             for fx, fz in [(0.2, 0.25), (0.55, 0.25), (0.2, 0.5), (0.55, 0.5), (0.2, 0.75),
                            (0.55, 0.75)]]
    return group(name, walls + [lights]), spawn


def room_gems(name, world, x0, z0, x1, z1, spawn, floor=0.0):
    """A treasure room's floor of gems, leaving the chest's places and treasure rows clear."""
    spots = [(x, z) for x, z in grid(x0 + 1.2, z0 + 1.2, x1 - 1.2, z1 - 1.2)
             if not any(sx - 1.2 < x < sx + 3.6 and sz - 1.0 < z < sz + 1.0
                        for sx, _, sz in spawn)]
    return gems(name, world, spots, floor)


def trees_ring(name, world, positions, radius=1.7, count=10):
    spots = []
    for x, _, z in positions:
        spots += ring(x, z, radius, count)
    return gems(name, world, spots)


def level1():
    """The meadow: a straight walk north past the chest and over the terrace to the standing
    stones of the portal, with a wide field of gem trails on either side and a walled treasure
    garden east of the pond, where the chest goes once burst."""
    rng = random.Random(1)
    tree_at = [(-11, 0, 5), (11, 0, 8), (-12, 0, 34), (12, 0, 46), (-24, 0, 12), (-30, 0, 40),
               (26, 0, 4), (30, 0, 48)]
    room, spawn = treasure_room("TreasureGarden", 20, 18, 36, 36, (25, 29),
                                [0.62, 0.5, 0.42, 1], rng)
    world = [
        tiled("Ground", (0, -0.5, 25), (84, 1, 72), GRASS, rng),
        paving("Path", (0, 0.0, 25), (3, 0.1, 60), DIRT, rng),
        paving("PathEast", (10, 0.0, 27.5), (20, 0.1, 2.5), DIRT, rng),
        fence("Fence", -41, 41, -10, 60, [0.6, 0.45, 0.28, 1], rng),
        group("Terrace", [
            *stairs("StepUp", (0, 0, 24), "z", 4, 4, STONE),
            tiled("Top", (0, 0.5, 31), (8, 1, 6), STONE, rng, tile=1.0),
            *stairs("StepDown", (0, 0, 38), "-z", 4, 4, STONE),
        ]),
        deep_water("Pond", 5, 30, 13, 38, rng),
        placed("water_wheel", "WaterWheel", (13, 1.8, 34), euler=(0, 90, 0)),
        placed("windmill", "Windmill", (-10, 0, 18)),
        placed("carousel", "Carousel", (-7, 0, 42)),
        room,
        group("Trees", [tree(f"Tree{i + 1}", p) for i, p in enumerate(tree_at)]),
        torches("PathTorches", [(-2, 0, 12), (2, 0, 20), (-2, 0, 44), (2, 0, 50)]),
        sign("SignGarden", (3, 0, 24), "HAZİNE →"),
        sign("SignPortal", (-3, 0, 11), "PORTAL ↑"),
        stars([(0, 0.5, 3), (-2, 0.5, 13), (0, 0.5, 15), (2, 0.5, 17), (0, 0.5, 19),
               (-2, 1.5, 30), (2, 1.5, 30), (0, 1.5, 32), (9, 0.5, 24), (-5, 0.5, 46),
               (0, 0.5, 44)]),
        chest((0, 0, 8), spawn),
        crates([(5, 0, 12), (6, 0, 12), (5.5, 1, 12), (-5, 0, 22), (-4, 0, 23), (4, 0, 42)]),
        spinning_hammers([(3, 1, 21), (-3, 1, 36), (0, 1, 47)]),
    ]
    world += [
        gems("GemsWest", world, serpentine(-38, -7, -15, 57, 27)),
        gems("GemsEastSouth", world, serpentine(16, -7, 38, 15, 10)),
        gems("GemsEastNorth", world, serpentine(16, 39, 38, 57, 8)),
        room_gems("GemsGarden", world, 20, 18, 36, 36, spawn),
        gems("GemsLane", world, line_spots([(-1, 40), (-1, 56)]) + line_spots([(5, 27), (18, 27)])),
        trees_ring("GemsTrees", world, tree_at),
    ]
    return level(1, "BÖLÜM 1 - YEŞİL ÇAYIR", [0.55, 0.78, 0.98, 1], (50, -30, 0), (0, 0, 0),
                 world, (0, 0, 54))


def level2():
    """The beach: two deep streams cross the whole shore and only the plank bridges lead over
    them; gem trails wind along the sand between, the treasure cove lies east of the second
    bridge, and the portal stands on the headland."""
    rng = random.Random(2)
    palm = (0.25, 0.7, 0.3, 1)
    plank = [0.55, 0.38, 0.2, 1]
    room, spawn = treasure_room("TreasureCove", 26, 12, 42, 24, (16, 20),
                                [0.72, 0.62, 0.45, 1], rng)
    palms = [(-8, 0, 4), (7, 0, 4), (-6, 0, 20), (24, 0, 30), (16, 0, 34), (-20, 0, 40),
             (36, 0, 44), (-22, 0, 2)]
    world = [
        tiled("Ground", (8, -0.5, 22), (76, 1, 60), SAND, rng),
        fence("Fence", -30, 46, -8, 52, [0.7, 0.6, 0.42, 1], rng),
        deep_water("Stream1", -30, 8.5, 46, 11.5, rng, gaps=[(-1.5, 1.5)]),
        deep_water("Stream2", -30, 24.5, 46, 27.5, rng, gaps=[(12.5, 15.5)]),
        group("Bridges", [
            tiled("Bridge1", (0, 0.1, 10), (3, 0.2, 5), plank, rng, tile=0.5),
            tiled("Bridge2", (14, 0.1, 26), (3, 0.2, 5), plank, rng, tile=0.5),
            deco("Rail1West", (-1.45, 0.5, 10), (0.1, 0.6, 5), [0.4, 0.27, 0.14, 1]),
            deco("Rail1East", (1.45, 0.5, 10), (0.1, 0.6, 5), [0.4, 0.27, 0.14, 1]),
            deco("Rail2West", (12.55, 0.5, 26), (0.1, 0.6, 5), [0.4, 0.27, 0.14, 1]),
            deco("Rail2East", (15.45, 0.5, 26), (0.1, 0.6, 5), [0.4, 0.27, 0.14, 1]),
        ]),
        group("Dunes", [
            *stairs("DuneStep", (6, 0, 16), "x", 3, 4, [0.8, 0.7, 0.48, 1]),
            tiled("DuneTop", (11, 0.375, 18), (4, 0.75, 8), [0.8, 0.7, 0.48, 1], rng, tile=1.0),
        ]),
        group("Headland", [
            *stairs("Step", (22, 0, 36), "z", 4, 6, STONE),
            tiled("Top", (22, 0.5, 44), (8, 1, 8), STONE, rng, tile=1.0),
        ]),
        placed("water_wheel", "WaterWheel", (-6, 1.2, 10), euler=(0, 90, 0)),
        placed("water_wheel", "WaterWheel2", (24, 1.2, 26), euler=(0, 90, 0)),
        placed("carousel", "Carousel", (4, 0, 32)),
        room,
        group("Palms", [tree(f"Palm{i + 1}", p, 2.8, palm) for i, p in enumerate(palms)]),
        torches("BridgeTorches", [(-2, 0, 7), (2, 0, 13), (12, 0, 23), (16, 0, 29)]),
        sign("SignBridge", (3, 0, 6), "KÖPRÜ ↑"),
        sign("SignCove", (18, 0, 18), "HAZİNE →"),
        stars([(0, 0.5, 4), (0, 0.7, 10), (2, 0.5, 14), (11, 1.25, 16), (11, 1.25, 20),
               (14, 0.7, 26), (14, 0.5, 30), (18, 0.5, 32), (22, 1.5, 42), (20, 1.5, 44)]),
        chest((-4, 0, 15), spawn),
        crates([(3, 0, 6), (-3, 0, 6), (16, 0, 20), (17, 0, 20), (16.5, 1, 20), (8, 0, 44)]),
        spinning_hammers([(0, 1, 18), (14, 1, 34), (22, 2, 46)]),
    ]
    world += [
        gems("GemsShore", world, serpentine(-28, -6, 44, 6.5, 6)),
        gems("GemsMiddle", world, serpentine(-28, 13.5, 24, 22.5, 5)),
        gems("GemsNorth", world, serpentine(-28, 29.5, 44, 50, 9)),
        room_gems("GemsCove", world, 26, 12, 42, 24, spawn),
        trees_ring("GemsPalms", world, palms),
    ]
    return level(2, "BÖLÜM 2 - KUMSAL", [0.6, 0.85, 1, 1], (50, -40, 0), (0, 0, 0),
                 world, (22, 1, 47))


def level3():
    """The castle: a gate into the outer court, a rampart along its east wall reached by stairs,
    a treasure hall behind the east wall's postern, and an inner court behind a second gate
    where the portal waits."""
    rng = random.Random(3)
    wall = [0.5, 0.48, 0.55, 1]
    room, spawn = treasure_room("TreasureHall", 24, 30, 38, 48, (36, 40), wall, rng)
    world = [
        tiled("Ground", (10, -0.5, 23), (56, 1, 66), [0.5, 0.5, 0.45, 1], rng),
        paving("Road", (0, 0.0, 24), (3, 0.1, 56), [0.62, 0.6, 0.55, 1], rng),
        paving("RoadEast", (20.5, 0.0, 38), (7, 0.1, 3), [0.62, 0.6, 0.55, 1], rng),
        group("Walls", [
            bricks("GateWestWall", (-9.5, 0.75, 6), (15, 1.5, 1), wall, rng),
            bricks("GateEastWall", (9.5, 0.75, 6), (15, 1.5, 1), wall, rng),
            bricks("InnerWestWall", (-10, 0.75, 28), (14, 1.5, 1), wall, rng),
            bricks("InnerEastWall", (10, 0.75, 28), (14, 1.5, 1), wall, rng),
            bricks("West", (-17, 0.75, 21.5), (1, 1.5, 62), wall, rng),
            # The east wall's postern, at z 36 to 40, opens on the treasure hall's court.
            bricks("EastSouth", (17, 0.75, 15.25), (1, 1.5, 41.5), wall, rng),
            bricks("EastNorth", (17, 0.75, 46.25), (1, 1.5, 12.5), wall, rng),
            bricks("North", (0, 0.75, 52), (35, 1.5, 1), wall, rng),
            # Low and far behind the start, under the on-screen controls.
            bricks("South", (0, 0.4, -9), (35, 0.8, 1), wall, rng),
            bricks("OuterEast", (38, 0.4, 23), (1, 0.8, 66), wall, rng),
            bricks("OuterNorth", (27.5, 0.4, 55.5), (21, 0.8, 1), wall, rng),
            bricks("OuterSouth", (27.5, 0.4, -9), (21, 0.8, 1), wall, rng),
        ]),
        group("Towers", [
            bricks("TowerNW", (-15, 2, 50), (3, 4, 3), [0.45, 0.43, 0.5, 1], rng),
            bricks("TowerNE", (15, 2, 50), (3, 4, 3), [0.45, 0.43, 0.5, 1], rng),
            deco("FlagNW", (-15, 4.6, 50), (0.1, 1.2, 0.1), [0.3, 0.3, 0.3, 1]),
            deco("FlagNWCloth", (-14.6, 4.9, 50), (0.7, 0.5, 0.05), [0.85, 0.15, 0.15, 1]),
            deco("FlagNE", (15, 4.6, 50), (0.1, 1.2, 0.1), [0.3, 0.3, 0.3, 1]),
            deco("FlagNECloth", (15.4, 4.9, 50), (0.7, 0.5, 0.05), [0.85, 0.15, 0.15, 1]),
        ]),
        group("Rampart", [
            *stairs("Step", (10, 0, 10), "z", 4, 3, STONE),
            tiled("Walk", (10, 0.5, 18.5), (3, 1, 9), STONE, rng, tile=1.0),
        ]),
        placed("carousel", "Carousel", (-8, 0, 18)),
        placed("windmill", "Windmill", (-12, 0, 40)),
        placed("water_wheel", "WaterWheel", (16, 1.8, 30), euler=(0, 90, 0)),
        room,
        torches("GateTorches", [(-2.3, 0, 5), (2.3, 0, 5), (-2.3, 0, 27), (2.3, 0, 27),
                                (16, 0, 35), (16, 0, 41)]),
        sign("SignHall", (14, 0, 34), "HAZİNE →"),
        stars([(0, 0.5, 3), (0, 0.5, 9), (-4, 0.5, 12), (10, 1.5, 16), (10, 1.5, 19),
               (10, 1.5, 22), (-6, 0.5, 24), (0, 0.5, 31), (4, 0.5, 36), (-4, 0.5, 40),
               (6, 0.5, 44)]),
        chest((-12, 0, 10), spawn),
        crates([(-3, 0, 16), (-4, 0, 16), (-3.5, 1, 16), (5, 0, 33), (6, 0, 33), (-8, 0, 46),
                (-9, 0, 46)]),
        spinning_hammers([(0, 1, 20), (3, 1, 40), (-3, 1, 40)]),
    ]
    world += [
        gems("GemsApproach", world, serpentine(-15, -7, 15, 4, 6)),
        gems("GemsOuterCourt", world, serpentine(-15, 8, 15, 26, 10)),
        gems("GemsInnerCourt", world, serpentine(-15, 30, 15, 50, 12)),
        gems("GemsGardenSouth", world, serpentine(19, -7, 36, 28, 22)),
        gems("GemsGardenNorth", world, serpentine(19, 49, 36, 54, 4)),
        room_gems("GemsHall", world, 24, 30, 38, 48, spawn),
    ]
    return level(3, "BÖLÜM 3 - KALE", [0.5, 0.62, 0.82, 1], (50, 20, 0), (0, 0, 0),
                 world, (0, 0, 49))


def level4():
    """The forest: a winding trail between the trees, up a chain of tree-stump platforms and
    over a log, a deep brook crossed by a log bridge to the treasure glade, and the portal in a
    clearing."""
    rng = random.Random(4)
    leaf = (0.16, 0.45, 0.2, 1)
    stump = [0.5, 0.34, 0.2, 1]
    trees = [(-5, 0, 2), (5, 0, 4), (-6, 0, 9), (6, 0, 12), (-3, 0, 16), (9, 0, 18),
             (-9, 0, 22), (2, 0, 28), (-7, 0, 30), (12, 0, 30), (-2, 0, 40), (10, 0, 42),
             (-10, 0, 44), (8, 0, 48), (-24, 0, 6), (-30, 0, 26), (-22, 0, 48), (-34, 0, 40)]
    room, spawn = treasure_room("TreasureGlade", 22, 20, 38, 38, (26, 31), stump, rng,
                                height=1.2)
    world = [
        tiled("Ground", (0, -0.5, 24), (80, 1, 68), [0.3, 0.48, 0.26, 1], rng),
        fence("Fence", -38, 40, -9, 56, [0.35, 0.25, 0.15, 1], rng),
        paving("Trail", (0, 0.0, 10), (3, 0.1, 20), DIRT, rng),
        paving("TrailBend", (4, 0.0, 21), (11, 0.1, 3), DIRT, rng),
        paving("TrailGlade", (16, 0.0, 28.5), (12, 0.1, 2.5), DIRT, rng),
        group("Trees", [tree(f"Tree{i + 1}", p, 2.6, leaf) for i, p in enumerate(trees)]),
        group("Stumps", [
            solid("Stump1", (7, 0.125, 24), (2.4, 0.25, 2.4), stump),
            solid("Stump2", (7, 0.375, 26.5), (2.4, 0.75, 2.4), stump),
            solid("Stump3", (6, 0.25, 29), (2.4, 0.5, 2.4), stump),
        ]),
        solid("Log", (4, 0.2, 34), (1.2, 0.4, 6), [0.45, 0.3, 0.16, 1], euler=(0, 20, 0)),
        group("Mushrooms", [
            solid("Cap1", (-4, 0.6, 34), (1.6, 0.3, 1.6), [0.85, 0.2, 0.2, 1]),
            deco("Stem1", (-4, 0.225, 34), (0.5, 0.45, 0.5), [0.95, 0.92, 0.85, 1]),
            solid("Cap2", (-12, 0.6, 12), (1.6, 0.3, 1.6), [0.85, 0.2, 0.2, 1]),
            deco("Stem2", (-12, 0.225, 12), (0.5, 0.45, 0.5), [0.95, 0.92, 0.85, 1]),
        ]),
        placed("carousel", "Carousel", (-6, 0, 50)),
        placed("water_wheel", "WaterWheel", (19, 1.8, 10), euler=(0, 90, 0)),
        # The brook runs north-south the whole length; the log bridge on the glade trail is
        # the only way over.
        deep_water("Brook", 16, -9, 19.5, 56, rng, gaps=[(27, 30.5)]),
        tiled("LogBridge", (17.75, 0.15, 28.75), (5, 0.3, 3.5), [0.45, 0.3, 0.16, 1], rng,
              tile=0.6),
        room,
        torches("TrailTorches", [(-2, 0, 6), (2, 0, 18), (14, 0, 27), (14, 0, 31), (0, 0, 46)]),
        sign("SignGlade", (11, 0, 26), "HAZİNE →"),
        stars([(0, 0.5, 4), (0, 0.5, 8), (1, 0.5, 12), (3, 0.5, 21), (7, 0.75, 24),
               (7, 1.25, 26.5), (6, 1, 29), (4, 0.9, 34), (-4, 1.25, 34), (0, 0.5, 45),
               (-12, 1.25, 12)]),
        chest((-2, 0, 24), spawn),
        crates([(2, 0, 16), (-1, 0, 32), (-1, 1, 32), (-1, 0, 33), (7, 0, 46), (8, 0, 46)]),
        spinning_hammers([(0, 1, 18), (5, 1, 40), (-5, 1, 44)]),
    ]
    world += [
        gems("GemsWestWood", world, serpentine(-36, -7, -14, 54, 28)),
        gems("GemsTrail", world, line_spots([(0, 5), (0, 19), (8, 21), (14, 28.5)])),
        gems("GemsEastBank", world, serpentine(21, -7, 38, 17, 11)),
        gems("GemsEastNorth", world, serpentine(21, 40, 38, 54, 6)),
        room_gems("GemsGlade", world, 22, 20, 38, 38, spawn),
        trees_ring("GemsTrees", world, trees),
    ]
    return level(4, "BÖLÜM 4 - ORMAN", [0.62, 0.78, 0.7, 1], (55, -20, 0), (0, 0, 0),
                 world, (2, 0, 52))


def level5():
    """The summit: snowy terraces climbing north, each reached by its own stair at alternate
    ends, gem trails across every terrace and the snowfields either side, a treasure cave on
    the west snowfield, and the portal back to the menu on the peak."""
    rng = random.Random(5)
    snow = [0.92, 0.94, 0.98, 1]
    rock = [0.55, 0.58, 0.65, 1]
    room, spawn = treasure_room("TreasureCave", -38, 18, -22, 36, (25, 30), rock, rng,
                                door_west=False)
    pines = [(-12, 0, 2), (12, 0, 4), (-12, 1, 22), (12, 2, 37), (-30, 0, 6), (28, 0, 10),
             (30, 0, 44), (-30, 0, 48)]
    world = [
        tiled("Ground", (0, -0.5, 24), (80, 1, 68), snow, rng),
        fence("Fence", -40, 40, -9, 56, [0.6, 0.62, 0.7, 1], rng),
        group("Terrace1", [
            *stairs("Step", (6, 0, 12), "z", 4, 4, rock),
            tiled("Top", (0, 0.5, 25), (30, 1, 18), rock, rng),
        ]),
        # Each terrace runs on to the next one's face, so there is no trench between them.
        group("Terrace2", [
            *stairs("Step", (-8, 1, 30), "z", 4, 4, rock, base=1),
            tiled("Top", (0, 1, 39), (30, 2, 10), rock, rng),
        ]),
        group("Terrace3", [
            *stairs("Step", (8, 2, 40), "z", 4, 4, rock, base=2),
            tiled("Top", (0, 1.5, 50), (30, 3, 12), rock, rng),
        ]),
        group("Snowmen", [
            deco("Snowman1Base", (-10, 0.5, 8), (1.2, 1, 1.2), snow),
            deco("Snowman1Head", (-10, 1.4, 8), (0.8, 0.8, 0.8), snow),
            deco("Snowman1Nose", (-10, 1.4, 7.5), (0.12, 0.12, 0.3), [1, 0.5, 0.1, 1]),
        ]),
        placed("windmill", "Windmill", (12, 1, 22)),
        placed("carousel", "Carousel", (-10, 2, 38)),
        placed("water_wheel", "WaterWheel", (-13, 4.8, 48), euler=(0, 90, 0)),
        room,
        group("Pines", [tree(f"Pine{i + 1}", p, 2, (0.15, 0.4, 0.3, 1))
                        for i, p in enumerate(pines)]),
        torches("StairTorches", [(3.5, 0, 11), (8.5, 0, 11), (-10.5, 1, 30), (-5.5, 1, 30),
                                 (5.5, 2, 40), (10.5, 2, 40)]),
        sign("SignCave", (-17, 0, 24), "← HAZİNE"),
        sign("SignSummit", (3, 0, 8), "ZİRVE ↑"),
        stars([(0, 0.5, 4), (3, 0.5, 8), (6, 0.5, 11), (6, 1.5, 17), (0, 1.5, 20),
               (-8, 1.5, 26), (-8, 2.5, 36), (0, 2.5, 38), (8, 2.5, 39), (8, 3.5, 46),
               (-4, 3.5, 48)]),
        chest((-4, 0, 8), spawn),
        crates([(-2, 1, 18), (-1, 1, 18), (-1.5, 2, 18), (4, 2, 41), (-6, 3, 50), (5, 3, 50)]),
        spinning_hammers([(0, 2, 24), (-3, 3, 40), (3, 4, 46)]),
    ]
    world += [
        gems("GemsFoot", world, serpentine(-14, -7, 14, 10, 6)),
        gems("GemsWestField", world, serpentine(-38, -7, -17, 16, 9)),
        gems("GemsWestNorth", world, serpentine(-38, 38, -17, 54, 6)),
        gems("GemsEastField", world, serpentine(17, -7, 38, 54, 22)),
        gems("GemsTerrace1", world, serpentine(-14, 17.5, 14, 32.5, 5), floor=1.0),
        gems("GemsTerrace2", world, serpentine(-14, 35, 14, 43, 3), floor=2.0),
        gems("GemsTerrace3", world, serpentine(-14, 45, 14, 55, 3), floor=3.0),
        room_gems("GemsCave", world, -38, 18, -22, 36, spawn),
    ]
    return level(5, "BÖLÜM 5 - ZİRVE", [0.7, 0.8, 0.95, 1], (45, -30, 0), (0, 0, 0),
                 world, (0, 3, 51))


# ----- the chest room


# Where the door stands once the last chest is taken (the chest room's controller moves it there).
DOOR_OPEN_AT = (-18.46, 1.98, -1.7)


def room_chest(i, x, z):
    """A chest to take: a trigger the player walks through, which the room counts and removes."""
    return {"name": f"Sandik{i}", "tag": "sandik", "position": [x, 0, z],
            "components": [{"class": "BoxCollider", "isTrigger": True, "size": [1.2, 1.2, 1],
                            "center": [0, 0.6, 0]}],
            "children": [chest_model()]}


def chest_room():
    """A torch-lit hall: five chests stand along the carpet from the east end, where the player
    starts, to the west; once the last is taken the door rises out of the floor at the west
    wall, on the same line, and leads to level 1."""
    floor = [0.36, 0.3, 0.28, 1]
    wall = [0.42, 0.38, 0.45, 1]
    z = DOOR_OPEN_AT[2]
    pillars = []
    # Pillars with torches along the far side; on the near side only low braziers, so nothing
    # tall stands between the camera and the player.
    for i, x in enumerate([-14, -8, -2, 4, 10]):
        pillars.append(solid(f"Pillar{i + 1}", (x, 1.5, z + 4.5), (1, 3, 1), wall))
        pillars.append(deco(f"Torch{i + 1}", (x, 2.6, z + 3.95), (0.25, 0.35, 0.25),
                            [1, 0.62, 0.2, 1]))
        pillars.append(solid(f"Brazier{i + 1}", (x, 0.3, z - 4.5), (0.8, 0.6, 0.8), wall))
        pillars.append(deco(f"Flame{i + 1}", (x, 0.75, z - 4.5), (0.5, 0.3, 0.5),
                            [1, 0.55, 0.15, 1]))
    door = {"name": "kapi", "tag": "kapi",
            # Sunk under the floor until the room moves it up to DOOR_OPEN_AT.
            "position": [DOOR_OPEN_AT[0], -6, DOOR_OPEN_AT[2]], "euler": [0, 90, 0],
            "components": [{"class": "BoxCollider", "isTrigger": True, "size": [1.8, 3.9, 0.6]}],
            "children": [
                deco("Frame", (0, 0, 0.1), (2.2, 4, 0.3), [0.3, 0.26, 0.3, 1]),
                deco("Glow", (0, -0.1, 0), (1.6, 3.6, 0.32), [0.45, 0.25, 0.95, 1]),
                deco("Knob", (0.5, -0.2, -0.2), (0.16, 0.16, 0.1), GOLD)]}
    world = [
        solid("Floor", (0, -0.5, z), (42, 1, 14), floor),
        deco("Carpet", (-3, 0.005, z), (32, 0.01, 2.4), [0.6, 0.12, 0.14, 1]),
        group("Walls", [
            solid("North", (0, 1.5, z + 7), (42, 3, 1), wall),
            solid("West", (-20.5, 1.5, z), (1, 3, 14), wall),
            solid("East", (20.5, 1.5, z), (1, 3, 14), wall),
            solid("South", (0, 0.3, z - 7), (42, 0.6, 1), wall),
        ]),
        group("Pillars", pillars),
        group("Chests", [room_chest(i + 1, x, z) for i, x in enumerate([9, 5, 1, -3, -7])]),
        door,
    ]
    start = (14, 0, z)
    cam = [start[0] + CAMERA_OFFSET[0], start[1] + CAMERA_OFFSET[1], start[2] + CAMERA_OFFSET[2]]
    player = placed("level_player", "Boy", start, euler=(0, 90, 0),
                    components=[{"class": "bolum"}])
    hud = {"name": "Canvas", "children": [
        *pinned(TOP_LEFT,
                image("ChestPanel", "white", (0.1, 0.917), (230, 100), DARK),
                label("ChestCaption", "SANDIK", (0.1, 0.955), (220, 28), 20, CAPTION),
                label("sandikyazi", "5", (0.1, 0.895), (220, 48), 40)),
        pin(label("Hint", "SANDIKLARI TOPLA, KAPI AÇILSIN", (0.5, 0.94), (700, 36), 26, CAPTION,
                  overflow="Shrink"), TOP),
    ]}
    # Upright the chest count takes the score panel's place of the levels and the hint a line of
    # its own under the top row; sideways the hint sits under the top row, between the corners.
    upright(hud, {
        "ChestPanel": (TOP_LEFT, (300, -130), (560, 220), 0),
        "ChestCaption": (TOP_LEFT, (300, -60), (540, 70), 50),
        "sandikyazi": (TOP_LEFT, (300, -160), (540, 110), 90),
        "Hint": (TOP, (0, -330), (1240, 80), 50),
    })
    sideways(hud, {
        "ChestPanel": (TOP_LEFT, (150, -75), (260, 130), 0),
        "ChestCaption": (TOP_LEFT, (150, -35), (240, 40), 28),
        "sandikyazi": (TOP_LEFT, (150, -95), (240, 60), 48),
        "Hint": (TOP, (0, -110), (560, 50), 28),
    })
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": cam,
         "euler": [CAMERA_TILT, 0, 0],
         "components": [{"class": "Camera", "fieldOfView": 55, "farClip": 120,
                         "background": [0.08, 0.07, 0.1, 1]},
                        {"class": "kameraTakip", "kure": "Boy"}]},
        {"name": "Directional Light", "euler": [55, -20, 0],
         "components": [{"class": "Light", "color": [1, 0.85, 0.7, 1], "intensity": 1}]},
        *world,
        player,
        hud,
        controls(),
        menu_button(),
    ]}


def format_plain(doc):
    """Two-space indents and number arrays on one line, as tools/format_scene.py writes them."""
    s = json.dumps(doc, indent=2, ensure_ascii=False)
    return re.sub(r'\[\s+((?:-?[\d.e+-]+,\s+)*-?[\d.e+-]+)\s+\]',
                  lambda m: '[' + re.sub(r',\s+', ', ', m.group(1)) + ']', s) + "\n"


def format_scene(doc):
    """Two-space indents and number arrays on one line, as tools/format_scene.py writes them,
    with each small flat object (a drawn box, a placed gem) on one line too: the levels hold
    thousands of them."""
    def flat(v):
        return not isinstance(v, (dict, list)) or (
            isinstance(v, list) and all(not isinstance(x, (dict, list)) for x in v))

    def write(v, indent):
        pad = "  " * indent
        if isinstance(v, dict):
            one = json.dumps(v, ensure_ascii=False)
            if all(flat(x) for x in v.values()) and len(one) <= 120:
                return one
            items = [f'{pad}  {json.dumps(k, ensure_ascii=False)}: {write(x, indent + 1)}'
                     for k, x in v.items()]
            return "{\n" + ",\n".join(items) + f"\n{pad}}}" if items else "{}"
        if isinstance(v, list):
            if flat(v):
                return json.dumps(v, ensure_ascii=False)
            items = [f"{pad}  {write(x, indent + 1)}" for x in v]
            return "[\n" + ",\n".join(items) + f"\n{pad}]" if items else "[]"
        return json.dumps(v, ensure_ascii=False)

    return write(doc, 0) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "scenes")
    for n, make in enumerate([level1, level2, level3, level4, level5], start=1):
        path = os.path.join(out_dir, f"level{n}.json")
        with open(path, "w") as f:
            f.write(format_scene(make()))
        print(path)
    path = os.path.join(out_dir, "chest_room.json")
    with open(path, "w") as f:
        f.write(format_plain(chest_room()))
    print(path)


if __name__ == "__main__":
    main()
