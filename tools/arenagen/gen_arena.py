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


def room(name, kind, size, half, combat, trap_slots=(2, 1), props=(), pickups=0):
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
    simple, timed = trap_slots
    inner = half - 3.5
    trap_nodes = []
    spots = [(inner * 0.55, -inner * 0.55), (-inner * 0.55, inner * 0.55), (inner * 0.55, inner * 0.55),
             (-inner * 0.55, -inner * 0.55)]
    for k in range(simple):
        trap_nodes.append(empty("TrapSlot_Simple_%d" % k, (spots[k % 4][0], 0, spots[k % 4][1]), active=False))
    for k in range(timed):
        x, z = spots[(k + simple) % 4]
        trap_nodes.append(empty("TrapSlot_Timed_%d" % k, (x * 0.5, 0, z * -0.5), active=False))
    children.append(empty("Traps", children=trap_nodes))
    prop_nodes = [empty("PropSlot_%d" % k, p) for k, p in enumerate(props)]
    # Corner pillars give the rooms a silhouette and cover; they stand clear of the doorways.
    c = half - 2.2
    for k, (x, z) in enumerate([(c, c), (-c, c), (c, -c), (-c, -c)]):
        prop_nodes.append(cube("Pillar_%d" % k, (x, 1.0, z), (1.2, 2.0, 1.2), "wall"))
    for k in range(pickups):
        a = [(-2.5, 0), (2.5, 0), (0, 2.5)][k % 3]
        prop_nodes.append(empty("PickupSlot_%d" % k, (a[0], 0, a[1]), children=[
            cube("Plinth", (0, 0.2, 0), (1.2, 0.4, 1.2), "prop_teal")]))
    children.append(empty("Props", children=prop_nodes))
    comps = [{
        "type": "Room",
        "helper": ref("RoomHelper", "RoomHelper"),
        "smallRoomSpawnPositions": [ref("SpawnPositions/SpawnPos_%d" % i) for i in range(4)],
        "mediumRoomSpawnPositions": [ref("SpawnPositions/SpawnPos_%d" % i) for i in range(4)],
        "largeRoomSpawnPositions": [ref("SpawnPositions/SpawnPos_%d" % i) for i in range(4)],
        "connectors": [ref("Connector_%d" % i) for i in range(4)],
        "simpleTraps": [ref("Traps/TrapSlot_Simple_%d" % k) for k in range(simple)],
        "timedTraps": [ref("Traps/TrapSlot_Timed_%d" % k) for k in range(timed)],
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
        sp = half - 4.0
        points = [(sp, sp * 0.6), (-sp, sp * 0.6), (sp * 0.6, -sp), (-sp * 0.6, -sp), (0, sp)]
        children.append(empty("SpawnPoints", children=[
            empty("SpawnPoint_%d" % k, (x, 0, z)) for k, (x, z) in enumerate(points)]))
        children.append({
            "name": "Spawner",
            "components": [
                {"type": "Spawner", "levelIndex": "waves/level_index", "waveListList": plan, "spawntime": 2.0,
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
    [["grunt", "grunt"], ["grunt", "duelist"], ["grunt", "grunt", "duelist"]],
    [["grunt", "guard"], ["duelist", "grunt", "guard"], ["guard", "guard", "grunt"]],
    [["grunt", "grunt", "brute"], ["guard", "duelist"], ["brute", "grunt", "grunt"]],
    [["grunt", "caster"], ["guard", "caster", "grunt"], ["brute", "caster", "duelist"]],
    [["grunt", "skirmisher"], ["guard", "skirmisher", "caster"], ["brute", "duelist", "skirmisher"]],
    [["guard", "guard", "caster"], ["brute", "brute"], ["duelist", "skirmisher", "caster", "grunt"]],
    [["duelist", "duelist", "skirmisher"], ["brute", "guard", "caster"], ["brute", "duelist", "caster", "guard"]],
    [["guard", "caster", "caster"], ["brute", "skirmisher", "skirmisher"], ["brute", "brute", "duelist", "guard"]],
    [["grunt", "grunt", "caster"], ["brute", "guard", "skirmisher"], ["duelist", "caster", "brute", "guard"]],
]
# The boss room's plan: a heavier room each level; the Warlord from the last level on.
BOSS_LEVELS = [
    [["grunt", "grunt", "grunt"], ["grunt", "grunt", "grunt"]],
    [["duelist", "grunt", "grunt"], ["duelist", "duelist", "grunt"]],
    [["guard", "guard", "duelist"], ["guard", "grunt", "grunt", "duelist"]],
    [["brute", "grunt", "grunt"], ["brute", "brute", "guard"]],
    [["brute", "caster", "guard"], ["brute", "caster", "caster", "duelist"]],
    [["brute", "skirmisher", "guard"], ["brute", "brute", "skirmisher", "caster"]],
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
    write("waves/level_index", {"type": "IntSO", "Name": "Level being played (0 is the first)", "Integer": 0})
    write("events/enemy_death", {"type": "GameObjectEvent"})
    write("events/level_won", {"type": "GameEvent"})


def scene():
    sandbox = json.load(open(os.path.join(ROOT, "scenes", "sandbox.json")))
    by_name = {o.get("name"): o for o in sandbox["objects"]}
    arena = json.load(open(os.path.join(ROOT, "scenes", "arena.json")))
    managers = copy.deepcopy(next(o for o in arena["objects"] if o["name"] == "Managers"))
    # The fighters' projectiles, hit bursts, gore and sound sources come from the same pools as in the sandbox.
    sandbox_pooler = next(c for c in by_name["Managers"]["components"] if c["type"] == "ObjectPooler")
    pools = copy.deepcopy(sandbox_pooler["pools"])
    pools += [{"prefab": "prefabs/enemies/" + k, "size": 2 if k == "warlord" else 4} for k in KINDS]
    for c in managers["components"]:
        if c["type"] == "ObjectPooler":
            c["pools"] = pools
    managers["components"] = [c for c in managers["components"] if c["type"] != "RoomGenerator"]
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
                              "fixedAngles": [[45, 0, 0], [40, -90, 0]]})
    player = copy.deepcopy(by_name["Player"])
    player["transform"]["position"] = [0, 0, -3]
    for o in player["overrides"]:
        if o.get("component") == "PlayerStats":
            o["fields"]["onPlayerDie"] = "events/player_death"
    hud = copy.deepcopy(by_name["HUD"])
    for c in hud["children"]:
        if c["name"] == "Title":
            for comp in c["components"]:
                if comp["type"] == "Text":
                    comp["text"] = "ARENA  -  clear a combat room"
    objects = [managers, ending, copy.deepcopy(by_name["Sun"]), rig, nav, player, hud]
    write("scenes/arena", {"name": "arena", "objects": objects})


def main():
    enemies()
    plans()
    room("first", "Default", "Medium", 9.0, None, trap_slots=(0, 0))
    room("medium", "Default", "Medium", 9.0, "waves/plan", props=[(3, 0, 2), (-3, 0, -2)])
    room("large", "Default", "Large", 12.0, "waves/plan", trap_slots=(3, 2),
         props=[(4, 0, 3), (-4, 0, -3), (0, 0, 5)])
    room("chip", "Chip", "Small", 7.0, None, trap_slots=(1, 0), pickups=3)
    room("boss", "Boss", "Large", 12.0, "waves/boss_plan", trap_slots=(2, 2), props=[(5, 0, 5), (-5, 0, -5)])
    scene()


if __name__ == "__main__":
    main()
