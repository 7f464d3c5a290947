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
import os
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
        out.append(solid(f"{name}{i + 1}", centre, size, color))
    return out


def tree(name, position, height=2.2, leaves=(0.2, 0.55, 0.25, 1)):
    x, y, z = position
    return {"name": name, "position": [x, y, z],
            "components": [{"class": "BoxCollider", "size": [0.6, height, 0.6],
                            "center": [0, height / 2, 0]}],
            "children": [
                deco("Trunk", (0, height / 2, 0), (0.5, height, 0.5), [0.45, 0.3, 0.18, 1]),
                deco("Leaves", (0, height + 0.8, 0), (2, 1.6, 2), list(leaves)),
                deco("Crown", (0, height + 1.9, 0), (1.2, 0.7, 1.2), list(leaves))]}


def stars(positions):
    return group("Stars", [placed("star", "yildiz", p) for p in positions])


def crates(positions):
    return group("Crates", [placed("crate", f"Crate{i + 1}", p) for i, p in enumerate(positions)])


def spinning_hammers(positions):
    return group("SpinningHammers",
                 [placed("spinning_hammer", f"SpinningHammer{i + 1}", p)
                  for i, p in enumerate(positions)])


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
    developer = group("Developer", [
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
        p[f"Badges/Badge{i + 2}/Number"] = (TOP, (x, -530), (80, 46), 46)
    return p


def upright(root, places, path=""):
    """Adds a PortraitLayout to each object of root's tree named in places (paths below root);
    a button's text child takes its button's place."""
    for o in root.get("children", []):
        here = path + o["name"]
        if here in places:
            anchor, offset, size, font = places[here]
            layout = {"class": "PortraitLayout", "anchor": list(anchor), "offset": list(offset),
                      "size": list(size)}
            o["components"].append(dict(layout))
            for child in o.get("children", []):
                if child["name"] == "Text":
                    child["components"].append(dict(layout, fontSize=font))
            if font and not any(c["class"] == "Button" for c in o["components"]):
                o["components"][-1]["fontSize"] = font
        upright(o, places, here + "/")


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
    return {"name": "Controls",
            "components": [{"class": "TouchControls"},
                           {"class": "CanvasScaler", "screenMatchMode": "MatchWidthOrHeight",
                            "matchWidthOrHeight": 0.5}],
            "children": [
        move("Forward", "W", 0, 1, "ileribas", "ilericek"),
        move("Back", "S", 0, -1, "geribas", "gericek"),
        move("Left", "A", -1, 0, "solbas", "solcek"),
        move("Right", "D", 1, 0, "sagbas", "sagcek"),
        action("Jump", "button_green", "ZIPLA", 0, 0, "ziplabas", "ziplacek"),
        action("Throw", "button_red", "AT", 1, 0, "atisbas", "atiscek"),
        action("Dash", "button", "ATIL", 0, 1, "atilbas", "atilcek"),
        action("Attack2", "button_grey", "VUR", 1, 1, "vurbas", "vurcek"),
    ]}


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
SAND = [0.86, 0.78, 0.55, 1]


def fence(name, x0, x1, z0, z1, color, height=0.8):
    """Four low walls round a field; low enough that the camera sees over them."""
    w = 0.4
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    return group(name, [
        solid("North", (cx, height / 2, z1), (x1 - x0 + w, height, w), color),
        solid("South", (cx, height / 2, z0), (x1 - x0 + w, height, w), color),
        solid("East", (x0, height / 2, cz), (w, height, z1 - z0), color),
        solid("West", (x1, height / 2, cz), (w, height, z1 - z0), color),
    ])


def level1():
    """The meadow: a straight walk north. The first star and the chest stand on the starting
    line, then a row of stars, a crate pile, a raised terrace by the pond and the portal."""
    world = [
        solid("Ground", (0, -0.5, 25), (32, 1, 72), GRASS),
        deco("Path", (0, 0.005, 25), (3, 0.01, 60), DIRT),
        fence("Fence", -15, 15, -10, 60, [0.6, 0.45, 0.28, 1]),
        group("Terrace", [
            *stairs("StepUp", (0, 0, 24), "z", 4, 4, STONE),
            solid("Top", (0, 0.5, 31), (8, 1, 6), STONE),
            *stairs("StepDown", (0, 0, 38), "-z", 4, 4, STONE),
        ]),
        deco("Pond", (9, 0.01, 28), (8, 0.02, 10), WATER),
        placed("water_wheel", "WaterWheel", (13, 1.8, 28), euler=(0, 90, 0)),
        placed("windmill", "Windmill", (-10, 0, 18)),
        placed("carousel", "Carousel", (-7, 0, 42)),
        group("Trees", [tree("Tree1", (-11, 0, 5)), tree("Tree2", (11, 0, 8)),
                        tree("Tree3", (-12, 0, 34)), tree("Tree4", (12, 0, 46))]),
        stars([(0, 0.5, 3), (-2, 0.5, 13), (0, 0.5, 15), (2, 0.5, 17), (0, 0.5, 19),
               (-2, 1.5, 30), (2, 1.5, 30), (0, 1.5, 32), (9, 0.5, 24), (-5, 0.5, 46),
               (0, 0.5, 44)]),
        chest((0, 0, 8), [(-6, 0, 12), (6, 0, 16), (-3, 1, 32), (9, 0, 38), (-9, 0, 40),
                          (5, 0, 50)]),
        crates([(5, 0, 12), (6, 0, 12), (5.5, 1, 12), (-5, 0, 22), (-4, 0, 23), (4, 0, 42)]),
        spinning_hammers([(3, 1, 21), (-3, 1, 36), (0, 1, 47)]),
    ]
    return level(1, "BÖLÜM 1 - YEŞİL ÇAYIR", [0.55, 0.78, 0.98, 1], (50, -30, 0), (0, 0, 0),
                 world, (0, 0, 54))


def level2():
    """The beach: the path crosses two streams on plank bridges and turns east along the
    shore, past palm trees and a wheel in the stream, to the portal on the headland."""
    palm = (0.25, 0.7, 0.3, 1)
    world = [
        solid("Ground", (8, -0.5, 22), (44, 1, 60), SAND),
        fence("Fence", -14, 30, -8, 52, [0.7, 0.6, 0.42, 1]),
        group("Streams", [
            deco("Stream1", (8, 0.01, 10), (44, 0.02, 3), WATER),
            deco("Stream2", (8, 0.01, 26), (44, 0.02, 3), WATER),
        ]),
        group("Bridges", [
            solid("Bridge1", (0, 0.1, 10), (3, 0.2, 4), [0.55, 0.38, 0.2, 1]),
            solid("Bridge2", (14, 0.1, 26), (3, 0.2, 4), [0.55, 0.38, 0.2, 1]),
        ]),
        group("Dunes", [
            *stairs("DuneStep", (6, 0, 16), "x", 3, 4, [0.8, 0.7, 0.48, 1]),
            solid("DuneTop", (11, 0.375, 18), (4, 0.75, 8), [0.8, 0.7, 0.48, 1]),
        ]),
        group("Headland", [
            *stairs("Step", (22, 0, 36), "z", 4, 6, STONE),
            solid("Top", (22, 0.5, 44), (8, 1, 8), STONE),
        ]),
        placed("water_wheel", "WaterWheel", (-6, 1.2, 10), euler=(0, 90, 0)),
        placed("water_wheel", "WaterWheel2", (24, 1.2, 26), euler=(0, 90, 0)),
        placed("carousel", "Carousel", (4, 0, 32)),
        group("Palms", [tree("Palm1", (-8, 0, 4), 2.8, palm), tree("Palm2", (7, 0, 4), 2.8, palm),
                        tree("Palm3", (-6, 0, 20), 2.8, palm), tree("Palm4", (26, 0, 16), 2.8, palm),
                        tree("Palm5", (16, 0, 34), 2.8, palm)]),
        stars([(0, 0.5, 4), (0, 0.7, 10), (2, 0.5, 14), (11, 1.25, 16), (11, 1.25, 20),
               (14, 0.7, 26), (14, 0.5, 30), (18, 0.5, 32), (22, 1.5, 42), (20, 1.5, 44)]),
        chest((-4, 0, 15), [(-8, 0, 30), (4, 0, 20), (10, 0, 38), (20, 0, 20), (-4, 0, 44),
                            (25, 1, 44)]),
        crates([(3, 0, 6), (-3, 0, 6), (16, 0, 20), (17, 0, 20), (16.5, 1, 20), (8, 0, 44)]),
        spinning_hammers([(0, 1, 18), (14, 1, 34), (22, 2, 46)]),
    ]
    return level(2, "BÖLÜM 2 - KUMSAL", [0.6, 0.85, 1, 1], (50, -40, 0), (0, 0, 0),
                 world, (22, 1, 47))


def level3():
    """The castle: a gate into the outer court, a rampart along its east wall reached by stairs,
    and an inner court behind a second gate where the portal waits."""
    wall = [0.5, 0.48, 0.55, 1]
    world = [
        solid("Ground", (0, -0.5, 23), (36, 1, 66), [0.5, 0.5, 0.45, 1]),
        deco("Road", (0, 0.005, 24), (3, 0.01, 56), [0.62, 0.6, 0.55, 1]),
        group("Walls", [
            solid("GateWestWall", (-9.5, 0.75, 6), (15, 1.5, 1), wall),
            solid("GateEastWall", (9.5, 0.75, 6), (15, 1.5, 1), wall),
            solid("InnerWestWall", (-10, 0.75, 28), (14, 1.5, 1), wall),
            solid("InnerEastWall", (10, 0.75, 28), (14, 1.5, 1), wall),
            solid("West", (-17, 0.75, 21.5), (1, 1.5, 62), wall),
            solid("East", (17, 0.75, 21.5), (1, 1.5, 62), wall),
            solid("North", (0, 0.75, 52), (35, 1.5, 1), wall),
            # Low and far behind the start, under the on-screen controls.
            solid("South", (0, 0.4, -9), (35, 0.8, 1), wall),
        ]),
        group("Towers", [
            solid("TowerNW", (-15, 2, 50), (3, 4, 3), [0.45, 0.43, 0.5, 1]),
            solid("TowerNE", (15, 2, 50), (3, 4, 3), [0.45, 0.43, 0.5, 1]),
            deco("FlagNW", (-15, 4.6, 50), (0.1, 1.2, 0.1), [0.3, 0.3, 0.3, 1]),
            deco("FlagNWCloth", (-14.6, 4.9, 50), (0.7, 0.5, 0.05), [0.85, 0.15, 0.15, 1]),
            deco("FlagNE", (15, 4.6, 50), (0.1, 1.2, 0.1), [0.3, 0.3, 0.3, 1]),
            deco("FlagNECloth", (15.4, 4.9, 50), (0.7, 0.5, 0.05), [0.85, 0.15, 0.15, 1]),
        ]),
        group("Rampart", [
            *stairs("Step", (10, 0, 10), "z", 4, 3, STONE),
            solid("Walk", (10, 0.5, 18.5), (3, 1, 9), STONE),
        ]),
        placed("carousel", "Carousel", (-8, 0, 18)),
        placed("windmill", "Windmill", (-12, 0, 40)),
        placed("water_wheel", "WaterWheel", (16, 1.8, 40), euler=(0, 90, 0)),
        stars([(0, 0.5, 3), (0, 0.5, 9), (-4, 0.5, 12), (10, 1.5, 16), (10, 1.5, 19),
               (10, 1.5, 22), (-6, 0.5, 24), (0, 0.5, 31), (4, 0.5, 36), (-4, 0.5, 40),
               (6, 0.5, 44)]),
        chest((-12, 0, 10), [(-12, 0, 22), (12, 0, 26), (-10, 0, 34), (12, 0, 34), (-6, 0, 48),
                             (-4, 0, 14)]),
        crates([(-3, 0, 16), (-4, 0, 16), (-3.5, 1, 16), (5, 0, 33), (6, 0, 33), (-8, 0, 46),
                (-9, 0, 46)]),
        spinning_hammers([(0, 1, 20), (3, 1, 40), (-3, 1, 40)]),
    ]
    return level(3, "BÖLÜM 3 - KALE", [0.5, 0.62, 0.82, 1], (50, 20, 0), (0, 0, 0),
                 world, (0, 0, 49))


def level4():
    """The forest: a winding trail between the trees, up a chain of tree-stump platforms and
    over a log, to the portal in a clearing."""
    leaf = (0.16, 0.45, 0.2, 1)
    stump = [0.5, 0.34, 0.2, 1]
    trees = [(-5, 0, 2), (5, 0, 4), (-6, 0, 9), (6, 0, 12), (-3, 0, 16), (9, 0, 18),
             (-9, 0, 22), (2, 0, 28), (-7, 0, 30), (12, 0, 30), (-2, 0, 40), (10, 0, 42),
             (-10, 0, 44), (8, 0, 48)]
    world = [
        solid("Ground", (0, -0.5, 24), (36, 1, 68), [0.3, 0.48, 0.26, 1]),
        fence("Fence", -16, 16, -9, 56, [0.35, 0.25, 0.15, 1]),
        deco("Trail", (0, 0.005, 10), (3, 0.01, 20), DIRT),
        deco("TrailBend", (4, 0.005, 21), (11, 0.01, 3), DIRT),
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
        placed("water_wheel", "WaterWheel", (14, 1.8, 10), euler=(0, 90, 0)),
        deco("Brook", (12, 0.01, 10), (3, 0.02, 14), WATER),
        stars([(0, 0.5, 4), (0, 0.5, 8), (1, 0.5, 12), (3, 0.5, 21), (7, 0.75, 24),
               (7, 1.25, 26.5), (6, 1, 29), (4, 0.9, 34), (-4, 1.25, 34), (0, 0.5, 45),
               (-12, 1.25, 12)]),
        chest((-2, 0, 24), [(-12, 0, 6), (12, 0, 22), (-12, 0, 36), (8, 0, 50), (-3, 0, 54),
                            (13, 0, 38)]),
        crates([(2, 0, 16), (-1, 0, 32), (-1, 1, 32), (-1, 0, 33), (7, 0, 46), (8, 0, 46)]),
        spinning_hammers([(0, 1, 18), (5, 1, 40), (-5, 1, 44)]),
    ]
    return level(4, "BÖLÜM 4 - ORMAN", [0.62, 0.78, 0.7, 1], (55, -20, 0), (0, 0, 0),
                 world, (2, 0, 52))


def level5():
    """The summit: snowy terraces climbing north, each reached by its own stair at alternate
    ends, with the portal back to the menu on the peak."""
    snow = [0.92, 0.94, 0.98, 1]
    rock = [0.55, 0.58, 0.65, 1]
    world = [
        solid("Ground", (0, -0.5, 24), (36, 1, 68), snow),
        fence("Fence", -16, 16, -9, 56, [0.6, 0.62, 0.7, 1]),
        group("Terrace1", [
            *stairs("Step", (6, 0, 12), "z", 4, 4, rock),
            solid("Top", (0, 0.5, 25), (30, 1, 18), rock),
        ]),
        # Each terrace runs on to the next one's face, so there is no trench between them.
        group("Terrace2", [
            *stairs("Step", (-8, 1, 30), "z", 4, 4, rock, base=1),
            solid("Top", (0, 1, 39), (30, 2, 10), rock),
        ]),
        group("Terrace3", [
            *stairs("Step", (8, 2, 40), "z", 4, 4, rock, base=2),
            solid("Top", (0, 1.5, 50), (30, 3, 12), rock),
        ]),
        group("Snowmen", [
            deco("Snowman1Base", (-10, 0.5, 8), (1.2, 1, 1.2), snow),
            deco("Snowman1Head", (-10, 1.4, 8), (0.8, 0.8, 0.8), snow),
            deco("Snowman1Nose", (-10, 1.4, 7.5), (0.12, 0.12, 0.3), [1, 0.5, 0.1, 1]),
        ]),
        placed("windmill", "Windmill", (12, 1, 22)),
        placed("carousel", "Carousel", (-10, 2, 38)),
        placed("water_wheel", "WaterWheel", (-13, 4.8, 48), euler=(0, 90, 0)),
        group("Pines", [tree("Pine1", (-12, 0, 2), 2, (0.15, 0.4, 0.3, 1)),
                        tree("Pine2", (12, 0, 4), 2, (0.15, 0.4, 0.3, 1)),
                        tree("Pine3", (-12, 1, 22), 2, (0.15, 0.4, 0.3, 1)),
                        tree("Pine4", (12, 2, 37), 2, (0.15, 0.4, 0.3, 1))]),
        stars([(0, 0.5, 4), (3, 0.5, 8), (6, 0.5, 11), (6, 1.5, 17), (0, 1.5, 20),
               (-8, 1.5, 26), (-8, 2.5, 36), (0, 2.5, 38), (8, 2.5, 39), (8, 3.5, 46),
               (-4, 3.5, 48)]),
        chest((-4, 0, 8), [(-6, 1, 19), (10, 1, 24), (4, 2, 37), (-12, 2, 36), (-8, 3, 47),
                           (10, 3, 50)]),
        crates([(-2, 1, 18), (-1, 1, 18), (-1.5, 2, 18), (4, 2, 41), (-6, 3, 50), (5, 3, 50)]),
        spinning_hammers([(0, 2, 24), (-3, 3, 40), (3, 4, 46)]),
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
    ]}


def format_scene(doc):
    s = json.dumps(doc, indent=2, ensure_ascii=False)
    # Arrays of numbers on one line, as tools/format_scene.py writes them.
    return re.sub(r'\[\s+((?:-?[\d.e+-]+,\s+)*-?[\d.e+-]+)\s+\]',
                  lambda m: '[' + re.sub(r',\s+', ', ', m.group(1)) + ']', s) + "\n"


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
        f.write(format_scene(chest_room()))
    print(path)


if __name__ == "__main__":
    main()
