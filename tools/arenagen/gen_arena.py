#!/usr/bin/env python3
"""Writes the arena's content: room templates, enemy templates for the pool,
their pool ids, the wave plans of every level and the arena scene.

Rooms sit on a lattice of ROOM_SPACING: a room's neighbour on side i is always
ROOM_SPACING away, so two rooms overlap exactly when they share a lattice site,
and the site centre is inside the other room's bounds. Run from the repository
root: python3 tools/arenagen/gen_arena.py
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import flow_ui  # noqa: E402  the level flow's shared screens

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
ROOM_SPACING = 28.0
ROOM_LAYER = 8
SMALLEST_HALF = 7.0  # chip room: connectors reach at least to its edge
WALL_H = 1.1
DOOR_W = 4.0
SIDES = [(0, 1), (0, -1), (1, 0), (-1, 0)]  # side 0 north (+z), 1 south, 2 east, 3 west

KINDS = {
    # kind: (template prefab, body material, trim material)
    "grunt": ("prefabs/fighter", "enemy_red"),
    "duelist": ("prefabs/fighter", "enemy_purple"),
    "guard": ("prefabs/fighter", "enemy_blue"),
    "brute": ("prefabs/fighter", "enemy_orange"),
    "caster": ("prefabs/fighter", "enemy_green"),
    "skirmisher": ("prefabs/fighter_flee", "enemy_teal"),
    "warlord": ("prefabs/fighter", "enemy_dark"),
}


def write(rel, data):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def cube(name, pos, scale, material, collider=True, shadows=True, extra=None):
    comps = [{"type": "MeshRenderer", "primitive": "Cube", "sharedMaterial": "materials/" + material,
              "castShadows": shadows}]
    if collider:
        comps.append({"type": "BoxCollider"})
    comps += extra or []
    return {"name": name, "transform": {"position": list(pos), "scale": list(scale)}, "components": comps}


def empty(name, pos=(0, 0, 0), active=True, tag=None, children=None, components=None):
    node = {"name": name, "transform": {"position": list(pos)}}
    if not active:
        node["active"] = False
    if tag:
        node["tag"] = tag
    if components:
        node["components"] = components
    if children:
        node["children"] = children
    return node


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def walls(half):
    """Low walls with a doorway in the middle of each side; the doorway is closed by
    DoorFill_i until a connector opens it."""
    out = []
    seg = (2 * half - DOOR_W) / 2
    t = 0.6
    for i, (dx, dz) in enumerate(SIDES):
        edge = half - t / 2
        for s in (-1, 1):
            off = s * (DOOR_W / 2 + seg / 2)
            if dx == 0:
                pos, scale = (off, WALL_H / 2, dz * edge), (seg + (t if s else 0), WALL_H, t)
            else:
                pos, scale = (dx * edge, WALL_H / 2, off), (t, WALL_H, seg)
            out.append(cube("Wall_%d_%s" % (i, "a" if s < 0 else "b"), pos, scale, "wall"))
        if dx == 0:
            pos, scale = (0, WALL_H / 2, dz * edge), (DOOR_W, WALL_H, t)
        else:
            pos, scale = (dx * edge, WALL_H / 2, 0), (t, WALL_H, DOOR_W)
        out.append(cube("DoorFill_%d" % i, pos, scale, "wall"))
    return out


def connectors(half):
    out = []
    reach = ROOM_SPACING - SMALLEST_HALF
    for i, (dx, dz) in enumerate(SIDES):
        length = reach - half
        mid = half + length / 2
        # The top sits just under the floors, so where it runs under a neighbour's floor nothing shows.
        if dx == 0:
            pos, scale = (0, -0.27, dz * mid), (DOOR_W, 0.5, length)
        else:
            pos, scale = (dx * mid, -0.27, 0), (length, 0.5, DOOR_W)
        rails = []
        rail_end = ROOM_SPACING - 12.0
        if rail_end > half:
            rl = rail_end - half
            rm = half + rl / 2
            for s in (-1, 1):
                o = s * (DOOR_W / 2 + 0.2)
                if dx == 0:
                    rp, rs = (o, 0.3, dz * rm), (0.4, 0.6, rl)
                else:
                    rp, rs = (dx * rm, 0.3, o), (rl, 0.6, 0.4)
                rails.append(cube("Rail_%s" % ("a" if s < 0 else "b"), rp, rs, "wall"))
        out.append({
            "name": "Connector_%d" % i, "active": False,
            "components": [{"type": "ConnectorDoorway", "side": i, "roomSpacing": ROOM_SPACING,
                            "roomLayer": 1 << ROOM_LAYER}],
            "children": [cube("Bridge", pos, scale, "floor", shadows=False)] + rails,
        })
    return out


# Footprint radius of each placeable, in metres: what it covers on the floor and
# what must stay clear around it. Decoration carries no collider and no hazard, so
# it only keeps clear of solid things.
FOOTPRINT = {
    "traps/crushing_slab": 1.1, "traps/poison_pool": 1.3, "traps/floor_spikes": 1.1, "traps/flame_jet": 0.8,
    "traps/sweeping_blade": 1.5,
    "props/explosive_crate": 0.8, "props/explosive_barrel": 0.6, "props/bumper": 0.8, "props/spinning_totem": 0.9,
    "props/deco_grid": 2.3, "props/drifting_lantern": 3.2,
    "props/chip_ability": 0.8, "props/chip_augment": 0.8, "props/chip_passive": 0.8,
}
HAZARDS = {"traps/crushing_slab", "traps/poison_pool", "traps/floor_spikes", "traps/flame_jet",
           "traps/sweeping_blade", "props/explosive_crate", "props/explosive_barrel", "props/bumper"}
DECOR = {"props/deco_grid", "props/drifting_lantern"}
SPAWN_CLEARANCE = 1.5  # m between a hazard's edge and a spawn point or the player's start
DOOR_ZONE_DEPTH = 0.38  # share of the half size, in from the wall, that a doorway's walkway keeps free
DOOR_ZONE_WIDTH = DOOR_W + 2.0
GRID_CELLS, GRID_SPACING = 4, 1.2  # as the decoration grid template has them
AIRBORNE = {"props/drifting_lantern"}  # floats over everything; only the walls bound its drift


class FloorPlan:
    """Places a room's traps and props on free floor: inside the walls, out of the
    doorways' walkways, clear of the spawn points and of each other. Each piece asks
    for a spot; the nearest free spot on a half-metre lattice is taken, so the
    layout is stable from one run of the generator to the next."""

    def __init__(self, half, keep_clear):
        self.half = half
        self.keep_clear = list(keep_clear)
        self.placed = []  # (x, z, r, solid)

    def fits(self, x, z, r, piece):
        inner = self.half - 0.9
        if abs(x) + r > inner or abs(z) + r > inner:
            return False
        if piece in AIRBORNE:
            return True
        solid = piece not in DECOR
        if solid:
            for along, lateral in ((z, x), (x, z)):
                if abs(along) + r > self.half * (1 - DOOR_ZONE_DEPTH) and abs(lateral) - r < DOOR_ZONE_WIDTH / 2:
                    return False
            # Corner pillars.
            c = self.half - 2.2
            if abs(abs(x) - c) < r + 0.9 and abs(abs(z) - c) < r + 0.9:
                return False
        if piece in HAZARDS:
            for kx, kz in self.keep_clear:
                if (x - kx) ** 2 + (z - kz) ** 2 < (r + SPAWN_CLEARANCE) ** 2:
                    return False
        for px, pz, pr, psolid in self.placed:
            if not (solid or psolid):
                continue
            # Scattered rocks may lie around a solid piece, not under it.
            reach = r + pr + 0.6 if solid and psolid else pr + 0.5 if psolid else r + 0.5
            if (x - px) ** 2 + (z - pz) ** 2 < reach ** 2:
                return False
        return True

    def place(self, piece, want):
        r = FOOTPRINT[piece]
        steps = [k * 0.5 for k in range(-int(self.half * 2), int(self.half * 2) + 1)]
        spots = sorted(((x, z) for x in steps for z in steps),
                       key=lambda p: ((p[0] - want[0]) ** 2 + (p[1] - want[1]) ** 2, p))
        for x, z in spots:
            if self.fits(x, z, r, piece):
                if piece not in AIRBORNE:
                    self.placed.append((x, z, r, piece not in DECOR))
                return x, z
        raise SystemExit("no free floor for %s near %s in a room of half size %s" % (piece, want, self.half))


def instance(piece, pos, rot=None):
    node = {"prefab": "prefabs/" + piece, "name": PREFAB_NAMES[piece], "transform": {"position": list(pos)}}
    if rot:
        node["transform"]["rotation"] = list(rot)
    return node


PREFAB_NAMES = {
    "traps/crushing_slab": "CrushingSlab", "traps/poison_pool": "PoisonPool", "traps/floor_spikes": "FloorSpikes",
    "traps/flame_jet": "FlameJet", "traps/sweeping_blade": "SweepingBlade", "props/explosive_crate": "ExplosiveCrate",
    "props/explosive_barrel": "ExplosiveBarrel", "props/bumper": "Bumper", "props/spinning_totem": "SpinningTotem",
    "props/deco_grid": "DecoGrid", "props/drifting_lantern": "DriftingLantern", "props/chip_ability": "ChipAbility",
    "props/chip_augment": "ChipAugment", "props/chip_passive": "ChipPassive",
}


def slot_content(piece, x, z):
    """The slot stands at the piece's centre; a grid grows from its corner, a lantern floats."""
    if piece == "props/deco_grid":
        off = -GRID_SPACING * (GRID_CELLS - 1) / 2
        return instance(piece, (off, 0, off))
    if piece == "props/drifting_lantern":
        # It drifts 6 m along its right axis and snaps back; the slot is the middle of its run.
        return instance(piece, (-3, 2.6, 0))
    return instance(piece, (0, 0, 0))


def spawn_points(half):
    sp = half - 4.0
    return [(sp, sp * 0.6), (-sp, sp * 0.6), (sp * 0.6, -sp), (-sp * 0.6, -sp), (0, sp)]


def room(name, kind, size, half, combat, simple=(), timed=(), props=(), pickups=()):
    """`simple` and `timed` are (trap, wanted spot) pairs, one per trap slot; `props` are
    (prop, wanted spot) pairs; `pickups` are the chips on the plinths."""
    children = [
        {"name": "Bounds", "layer": ROOM_LAYER, "transform": {"position": [0, -2, 0]},
         "components": [{"type": "BoxCollider", "size": [2 * half, 1, 2 * half]}]},
        cube("Floor", (0, -0.25, 0), (2 * half, 0.5, 2 * half), "floor", shadows=False),
    ]
    children += walls(half)
    children += connectors(half)
    children.append(empty("SpawnPositions", children=[
        empty("SpawnPos_%d" % i, (dx * ROOM_SPACING, 0, dz * ROOM_SPACING)) for i, (dx, dz) in enumerate(SIDES)]))
    children.append({"name": "RoomHelper", "active": False,
                     "components": [{"type": "RoomHelper", "myRoom": ref("", "Room"), "roomLayer": 1 << ROOM_LAYER}]})
    # The first room's player start and every combat room's spawn points stay clear of hazards.
    keep_clear = spawn_points(half) if combat else [(0, -3)] if name == "first" else []
    plan = FloorPlan(half, keep_clear)
    pickup_spots = [(-2.5, 0), (2.5, 0), (0, 2.5)]
    for k, _ in enumerate(pickups):
        plan.placed.append((pickup_spots[k][0], pickup_spots[k][1], 0.9, True))
    trap_nodes = []
    for k, (trap, want) in enumerate(simple):
        x, z = plan.place(trap, want)
        trap_nodes.append(empty("TrapSlot_Simple_%d" % k, (x, 0, z), active=False, children=[slot_content(trap, x, z)]))
    for k, (trap, want) in enumerate(timed):
        x, z = plan.place(trap, want)
        trap_nodes.append(empty("TrapSlot_Timed_%d" % k, (x, 0, z), active=False, children=[slot_content(trap, x, z)]))
    children.append(empty("Traps", children=trap_nodes))
    prop_nodes = []
    for k, (prop, want) in enumerate(props):
        x, z = plan.place(prop, want)
        prop_nodes.append(empty("PropSlot_%d" % k, (x, 0, z), children=[slot_content(prop, x, z)]))
    # Corner pillars give the rooms a silhouette and cover; they stand clear of the doorways.
    c = half - 2.2
    for k, (x, z) in enumerate([(c, c), (-c, c), (c, -c), (-c, -c)]):
        prop_nodes.append(cube("Pillar_%d" % k, (x, 1.0, z), (1.2, 2.0, 1.2), "wall"))
    for k, chip in enumerate(pickups):
        a = pickup_spots[k]
        prop_nodes.append(empty("PickupSlot_%d" % k, (a[0], 0, a[1]), children=[
            cube("Plinth", (0, 0.2, 0), (1.2, 0.4, 1.2), "prop_teal"), instance(chip, (0, 0.4, 0))]))
    children.append(empty("Props", children=prop_nodes))
    n_simple, n_timed = len(simple), len(timed)
    comps = [{
        "type": "Room",
        "helper": ref("RoomHelper", "RoomHelper"),
        "smallRoomSpawnPositions": [ref("SpawnPositions/SpawnPos_%d" % i) for i in range(4)],
        "mediumRoomSpawnPositions": [ref("SpawnPositions/SpawnPos_%d" % i) for i in range(4)],
        "largeRoomSpawnPositions": [ref("SpawnPositions/SpawnPos_%d" % i) for i in range(4)],
        "connectors": [ref("Connector_%d" % i) for i in range(4)],
        "simpleTraps": [ref("Traps/TrapSlot_Simple_%d" % k) for k in range(n_simple)],
        "timedTraps": [ref("Traps/TrapSlot_Timed_%d" % k) for k in range(n_timed)],
        "roomLayer": 1 << ROOM_LAYER,
        "myRoomSize": size,
        "myRoomType": kind,
    }]
    if combat:
        plan = combat
        barriers = []
        for i, (dx, dz) in enumerate(SIDES):
            edge = half - 0.3
            if dx == 0:
                pos, scale = (0, 1.0, dz * edge), (DOOR_W, 2.0, 0.3)
            else:
                pos, scale = (dx * edge, 1.0, 0), (0.3, 2.0, DOOR_W)
            barriers.append({"name": "Barrier_%d" % i, "transform": {"position": list(pos), "scale": list(scale)},
                             "components": [
                                 {"type": "MeshRenderer", "primitive": "Cube", "sharedMaterial": "materials/telegraph",
                                  "castShadows": False, "enabled": False},
                                 {"type": "BoxCollider", "enabled": False},
                                 {"type": "BarrierVisual"}]})
        children.append(empty("Barriers", children=barriers))
        points = spawn_points(half)
        children.append(empty("SpawnPoints", children=[
            empty("SpawnPoint_%d" % k, (x, 0, z)) for k, (x, z) in enumerate(points)]))
        children.append({
            "name": "Spawner",
            "components": [
                {"type": "Spawner", "levelIndex": "flow/level_count", "waveListList": plan, "spawntime": 2.0,
                 "Spawnpoints": [ref("SpawnPoints/SpawnPoint_%d" % k) for k in range(len(points))],
                 "onWIn": "events/level_won"},
                {"type": "OnCollisionSpawn"},
                {"type": "GameObjectEventListener", "Event": "events/enemy_death",
                 "Response": [{"target": "Spawner", "component": "Spawner", "method": "OnEnemyDied"}]},
            ]})
        comps.append({"type": "CombatRoom", "roomLockers": [ref("Barriers/Barrier_%d" % i, "BoxCollider")
                                                             for i in range(4)]})
        # Entered once the player is a few steps past the doorway.
        comps.append({"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0],
                      "size": [2 * half - 5, 3, 2 * half - 5]})
    write("prefabs/rooms/" + name, {"name": name, "components": comps, "children": children})


def apply_overrides(root, overrides):
    """Bakes a scene's instance overrides into a full copy of the template: the pool
    copies a template whole, so an enemy kind is a template of its own."""
    for o in overrides:
        node = root
        for part in [p for p in o.get("path", "").split("/") if p]:
            node = next(c for c in node.get("children", []) if c.get("name") == part)
        if "active" in o:
            node["active"] = o["active"]
        if "fields" not in o:
            continue
        comp = next(c for c in node["components"] if c["type"] == o["component"] or
                    (o["component"] in ("AIStats",) and c["type"] == "AIStats"))
        comp.update(o["fields"])


def enemies():
    sandbox = json.load(open(os.path.join(ROOT, "scenes", "sandbox.json")))
    by_name = {o.get("name"): o for o in sandbox["objects"]}
    for kind in KINDS:
        src = copy.deepcopy(by_name[kind.capitalize()])
        template = json.load(open(os.path.join(ROOT, src["prefab"] + ".json")))
        for o in src["overrides"]:
            if o.get("component") == "AIStats":
                o["fields"]["OnEnemyDeath"] = "events/enemy_death"
        apply_overrides(template, src["overrides"])
        # A kind's size (the Brute's bulk, the Warlord's) is its instance scale in the sandbox.
        if "scale" in src.get("transform", {}):
            template.setdefault("transform", {})["scale"] = src["transform"]["scale"]
        template["name"] = kind.capitalize()
        write("prefabs/enemies/" + kind, template)
        write("waves/enemies/" + kind, {"type": "GameObjectSO", "Prefab": "prefabs/enemies/" + kind})


# Level by level: the kinds a level's waves bring, each wave a list of kinds.
LEVELS = [
    [["grunt", "grunt"], ["grunt", "grunt", "grunt"]],
    [["grunt", "guard"], ["grunt", "grunt", "guard"], ["guard", "grunt"]],
    [["grunt", "grunt", "brute"], ["guard", "grunt"], ["brute", "grunt"]],
    [["grunt", "caster"], ["guard", "caster", "grunt"], ["brute", "caster"]],
    [["grunt", "skirmisher"], ["grunt", "grunt"], ["guard", "grunt"]],
    [["grunt", "grunt"], ["grunt", "duelist"], ["guard", "grunt"]],
    [["guard", "grunt"], ["brute", "caster"], ["duelist", "grunt"]],
    [["grunt", "skirmisher"], ["brute", "grunt"], ["grunt", "duelist"]],
    [["guard", "caster", "grunt"], ["brute", "skirmisher"], ["brute", "duelist"]],
    [["grunt", "grunt", "caster"], ["guard", "skirmisher"], ["duelist", "brute", "guard", "grunt"]],
]
# The boss room's plan: a heavier room each level; the Warlord from the last level on.
BOSS_LEVELS = [
    [["grunt", "grunt", "grunt"], ["grunt", "grunt", "grunt"]],
    [["guard", "grunt", "grunt"], ["guard", "guard", "grunt"]],
    [["brute", "grunt", "grunt"], ["brute", "guard", "grunt"]],
    [["brute", "caster", "guard"], ["brute", "caster", "caster", "grunt"]],
    [["brute", "skirmisher", "guard"], ["brute", "brute", "skirmisher", "caster"]],
    [["duelist", "grunt", "grunt"], ["duelist", "duelist", "guard", "caster"]],
    [["brute", "brute", "caster"], ["guard", "duelist", "skirmisher", "caster"]],
    [["brute", "duelist", "caster"], ["brute", "brute", "guard", "skirmisher"]],
    [["brute", "guard", "caster"], ["brute", "brute", "skirmisher", "caster"]],
    [["guard", "caster", "skirmisher"], ["warlord", "grunt", "grunt"]],
]


def plans():
    for plan, levels in (("plan", LEVELS), ("boss_plan", BOSS_LEVELS)):
        lists = []
        for n, waves in enumerate(levels, start=1):
            ids = []
            for w, kinds in enumerate(waves, start=1):
                wid = "waves/%s/level_%02d_wave_%d" % (plan, n, w)
                write(wid, {"type": "WaveSO", "EnemiesInWave": len(kinds),
                            "enemyPrefabIDs": ["waves/enemies/" + k for k in kinds]})
                ids.append(wid)
            lid = "waves/%s/level_%02d" % (plan, n)
            write(lid, {"type": "WaveListSO", "WaveList": ids})
            lists.append(lid)
        write("waves/" + plan, {"type": "WaveListListSO", "WaveListList": lists})
    write("events/enemy_death", {"type": "GameObjectEvent"})
    write("events/level_won", {"type": "GameEvent"})


def rect(anchor, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(name, text, pos, size, font=18, align="MiddleLeft"):
    return {"name": name, "components": [
        rect((0, 1), (0, 1), pos, size),
        {"type": "Text", "text": text, "fontSize": font, "alignment": align, "color": [0.92, 0.95, 1, 1],
         "raycastTarget": False}]}


def dev_panel():
    """The developer panel in the HUD's top right corner: sun on/off, the sun's
    turn, the next camera viewpoint. DevViewpoints shows it only while the
    inspector (F1) is open."""
    p = "HUD/DevPanel"
    toggle = {"name": "SunToggle", "components": [
        rect((0, 1), (0, 1), (14, -44), (34, 34)),
        {"type": "Image", "color": [0.2, 0.22, 0.28, 1]},
        {"type": "Toggle", "targetGraphic": ref(p + "/SunToggle", "Image"), "graphic": ref(p + "/SunToggle/Check", "Image"),
         "isOn": True}],
        "children": [{"name": "Check", "components": [
            rect((0.5, 0.5), (0.5, 0.5), (0, 0), (22, 22)),
            {"type": "Image", "color": [1, 0.85, 0.35, 1], "raycastTarget": False}]}]}
    slider = {"name": "LightSlider", "components": [
        rect((0, 1), (0, 1), (14, -118), (272, 16)),
        {"type": "Image", "color": [0.2, 0.22, 0.28, 1]},
        {"type": "Slider", "targetGraphic": ref(p + "/LightSlider", "Image"),
         "fillRect": ref(p + "/LightSlider/Fill", "RectTransform"),
         "handleRect": ref(p + "/LightSlider/Handle", "RectTransform"),
         "minValue": 0, "maxValue": 360, "value": 35}],
        "children": [
            {"name": "Fill", "components": [rect((0, 0), (0, 0.5), (0, 8), (0, 16)),
                                            {"type": "Image", "color": [1, 0.85, 0.35, 0.8], "raycastTarget": False}]},
            {"name": "Handle", "components": [rect((0, 0.5), (0.5, 0.5), (0, 0), (14, 26)),
                                              {"type": "Image", "color": [1, 1, 1, 1], "raycastTarget": False}]}]}
    button = {"name": "ViewButton", "components": [
        rect((0, 1), (0, 1), (14, -148), (272, 40)),
        {"type": "Image", "color": [0.25, 0.45, 0.8, 0.95]},
        {"type": "Button", "targetGraphic": ref(p + "/ViewButton", "Image")}],
        "children": [label("Label", "VIEW", (0, 0), (272, 40), 18, "MiddleCenter")]}
    return {"name": "DevPanel", "active": False, "components": [
        rect((1, 1), (1, 1), (-20, -20), (300, 200)),
        {"type": "Image", "color": [0.05, 0.06, 0.09, 0.82]}],
        "children": [label("Title", "DEVELOPER", (14, -6), (272, 30), 16),
                     toggle, label("SunLabel", "SUN", (58, -44), (200, 34)),
                     label("LightLabel", "LIGHT ROTATION", (14, -82), (272, 28), 16),
                     slider, button]}


def scene():
    sandbox = json.load(open(os.path.join(ROOT, "scenes", "sandbox.json")))
    by_name = {o.get("name"): o for o in sandbox["objects"]}
    arena = json.load(open(os.path.join(ROOT, "scenes", "arena.json")))
    managers = copy.deepcopy(next(o for o in arena["objects"] if o["name"] == "Managers"))
    # The fighters' projectiles, hit bursts, gore and sound sources come from the same pools as in the sandbox,
    # and the rooms' decoration grids scatter rocks and tufts.
    sandbox_pooler = next(c for c in by_name["Managers"]["components"] if c["type"] == "ObjectPooler")
    pools = copy.deepcopy(sandbox_pooler["pools"])
    for k in ("deco_rock", "deco_tuft"):
        if not any(p["prefab"] == "prefabs/props/" + k for p in pools):
            pools.append({"prefab": "prefabs/props/" + k, "size": 48})
    # Four of each kind (two Warlords), what the early levels' waves take, so a wave's release builds
    # none; the pool builds them over the level's first frames, a few fighters (some 230 objects each) a frame.
    pools += [{"prefab": "prefabs/enemies/" + k, "size": 2 if k == "warlord" else 4} for k in KINDS]
    # Hit effects, gore, decals and the sound objects, as the sandbox sizes them.
    sandbox_managers = by_name["Managers"]["components"]
    sandbox_pools = next(c for c in sandbox_managers if c["type"] == "ObjectPooler")["pools"]
    pools += [copy.deepcopy(p) for p in sandbox_pools if p["prefab"].startswith("prefabs/fx/")]
    for c in managers["components"]:
        if c["type"] == "ObjectPooler":
            c["pools"] = pools
    # Gore and sound come from the sandbox's managers; the arena's music is its own theme.
    presentation = ("SettingsManager", "SoundManager")
    managers["components"] = [c for c in managers["components"]
                              if c["type"] not in presentation + ("RoomGenerator",)]
    for c in sandbox_managers:
        if c["type"] in presentation:
            c = copy.deepcopy(c)
            if c["type"] == "SoundManager":
                c["musicTracks"] = ["music_tracks/arena_theme"]
            managers["components"].append(c)
    managers["components"].append({
        "type": "RoomGenerator",
        "firstRoomPrefab": "prefabs/rooms/first", "mediumDefaultRoomPrefab": "prefabs/rooms/medium",
        "largeDefaultRoomPrefab": "prefabs/rooms/large", "chipRoomPrefab": "prefabs/rooms/chip",
        "bossRoomPrefab": "prefabs/rooms/boss"})
    ending = {"name": "LevelEnd", "components": [
        {"type": "LevelEndLog"},
        {"type": "GameEventListener", "Event": "events/level_won",
         "Response": [{"target": "LevelEnd", "component": "LevelEndLog", "method": "OnLevelWon"}]},
        {"type": "GameEventListener", "Event": "events/player_death",
         "Response": [{"target": "Managers", "component": "GameStateManager", "method": "OnPlayerDied"},
                      {"target": "LevelEnd", "component": "LevelEndLog", "method": "OnPlayerDied"}]},
    ]}
    nav = {"name": "Navigation", "components": [
        {"type": "NavMeshSurface", "agentRadius": 0.45, "agentHeight": 2.0, "layerMask": ~(1 << ROOM_LAYER)}]}
    rig = copy.deepcopy(by_name["CameraRig"])
    # The sandbox's bounds fit its one room; the arena's view roams the whole layout.
    rig["components"] = [c for c in rig["components"] if c["type"] != "CameraBounds"]
    camera = rig
    while not any(c["type"] == "Camera" for c in camera.get("components", [])):
        camera = camera["children"][0]
    next(c for c in camera["components"] if c["type"] == "Camera")["farClipPlane"] = 400
    rig["components"].append({"type": "DevViewpoints", "cameraTransform": ref("CameraRig/CameraShake/Main Camera", "Transform"),
                              "sun": ref("Sun", "Light"),
                              "fixedPositions": [[0, 30, -30], [40, 24, 0]],
                              "fixedAngles": [[45, 0, 0], [40, -90, 0]],
                              "devPanel": ref("HUD/DevPanel"),
                              "sunToggle": ref("HUD/DevPanel/SunToggle", "Toggle"),
                              "lightSlider": ref("HUD/DevPanel/LightSlider", "Slider"),
                              "viewpointButton": ref("HUD/DevPanel/ViewButton", "Button"),
                              "viewpointLabel": ref("HUD/DevPanel/ViewButton/Label", "Text")})
    player = copy.deepcopy(by_name["Player"])
    player["transform"]["position"] = [0, 0, -3]
    for o in player["overrides"]:
        if o.get("component") == "PlayerStats":
            o["fields"]["onPlayerDie"] = "events/player_death"
    # The HUD is the sandbox's play canvas under the level flow's shared screens (win, lose,
    # pause, loading), so the arena joins the loop menu -> arena -> next level or retry.
    ui = by_name["UI"]
    hud = copy.deepcopy(next(c for c in ui["children"] if c["name"] == "PlayUI"))
    for c in hud["children"]:
        if c["name"] == "Title":
            for comp in c["components"]:
                if comp["type"] == "Text":
                    comp["text"] = "ARENA  -  clear a combat room"
    hud = json.loads(json.dumps(hud).replace('"HUD/', '"UI/PlayUI/'))
    hud["children"].append(json.loads(json.dumps(dev_panel()).replace('"HUD/', '"UI/PlayUI/')))
    rig = json.loads(json.dumps(rig).replace('"HUD/', '"UI/PlayUI/'))
    win = [("NextButton", "NEXT", [flow_ui.flow_call("LoadLevel")]), ("MenuButton", "MENU", [flow_ui.flow_call("ToMenu")])]
    lose = [("RetryButton", "RETRY", [flow_ui.flow_call("ResetLevel"), flow_ui.flow_call("ToArena")]),
            ("MenuButton", "MENU", [flow_ui.flow_call("ResetLevel"), flow_ui.flow_call("ToMenu")])]
    objects = [managers, copy.deepcopy(by_name["Ambience"]), ending,
               copy.deepcopy(by_name["Sun"]), rig, nav, player, flow_ui.flow_object(1),
               flow_ui.ui_root(hud, win, lose)]
    write("scenes/arena", {"name": "arena", "objects": objects})
    # The level flow's listeners (win and player death handed to the level manager) join from its tool.
    flow_ui.arena()


def main():
    enemies()
    plans()
    room("first", "Default", "Medium", 9.0, None,
         props=[("props/spinning_totem", (4, 3)), ("props/deco_grid", (-4.5, 4)), ("props/deco_grid", (5, -4.5)),
                ("props/drifting_lantern", (-3, -5))])
    room("medium", "Default", "Medium", 9.0, "waves/plan",
         simple=[("traps/crushing_slab", (-5, -2)), ("traps/poison_pool", (5, -2))],
         timed=[("traps/floor_spikes", (0, -1))],
         props=[("props/explosive_crate", (3, 2)), ("props/explosive_barrel", (-3, 2)), ("props/bumper", (-2.5, -4)),
                ("props/deco_grid", (5.5, 5.5)), ("props/drifting_lantern", (0, 3))])
    room("large", "Default", "Large", 12.0, "waves/plan",
         simple=[("traps/poison_pool", (-6, -3)), ("traps/crushing_slab", (6, -3)), ("traps/crushing_slab", (-3, 6))],
         timed=[("traps/sweeping_blade", (0, 0)), ("traps/flame_jet", (4, 4))],
         props=[("props/explosive_barrel", (4, 3)), ("props/explosive_barrel", (-4, -3)),
                ("props/explosive_crate", (0, 5)), ("props/bumper", (-5, 2)), ("props/spinning_totem", (6, -7)),
                ("props/deco_grid", (-7, 7)), ("props/deco_grid", (7, 7)), ("props/drifting_lantern", (-2, -6))])
    room("chip", "Chip", "Small", 7.0, None,
         simple=[("traps/poison_pool", (3, -3))],
         props=[("props/deco_grid", (-3.5, 3.5)), ("props/drifting_lantern", (0, -2))],
         pickups=["props/chip_ability", "props/chip_augment", "props/chip_passive"])
    room("boss", "Boss", "Large", 12.0, "waves/boss_plan",
         simple=[("traps/crushing_slab", (-4, -4)), ("traps/poison_pool", (4, -4))],
         timed=[("traps/floor_spikes", (-4, 4)), ("traps/flame_jet", (4, 4))],
         props=[("props/explosive_barrel", (5, 5)), ("props/explosive_barrel", (-5, -5)),
                ("props/explosive_crate", (0, -5)), ("props/bumper", (-6, 1)), ("props/bumper", (6, 1)),
                ("props/spinning_totem", (0, 6)), ("props/deco_grid", (-7, 7)), ("props/deco_grid", (7, -7))])
    scene()


if __name__ == "__main__":
    main()
