#!/usr/bin/env python3
"""Writes the arena's trap and prop prefabs, their hazard abilities, sounds and
materials. The pieces of the breakable props and their captured poses are laid
out here, so changing a prop's shape is one edit. Run from the repository root;
the output is checked in."""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets")


def write(rel, data):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def obj(name, pos=None, comps=None, children=None, scale=None, rot=None, active=True, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    t = {}
    if pos is not None:
        t["position"] = pos
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    o["components"] = comps or []
    if children:
        o["children"] = children
    return o


def mesh(prim, mat, shadows=True):
    c = {"type": "MeshRenderer", "primitive": prim, "sharedMaterial": mat}
    if not shadows:
        c["castShadows"] = False
    return c


def sound(clip, volume=0.8, play_on_awake=False, loop=False):
    return {"type": "AudioSource", "clip": clip, "volume": volume, "playOnAwake": play_on_awake, "loop": loop,
            "spatialBlend": 1.0, "minDistance": 4, "maxDistance": 40}


def particles(**kw):
    c = {"type": "ParticleSystem"}
    c.update(kw)
    return c


# --- materials ---------------------------------------------------------------
MATERIALS = {
    "trap_steel": {"shader": "Lit", "properties": {"_Color": [0.55, 0.58, 0.62, 1], "_Glossiness": 0.7}},
    "trap_plate": {"shader": "Lit", "properties": {"_Color": [0.22, 0.22, 0.25, 1], "_Glossiness": 0.3}},
    "trap_flame": {"shader": "Unlit", "properties": {"_Color": [1.0, 0.55, 0.1, 0.85]}},
    "trap_poison": {"shader": "Unlit", "properties": {"_Color": [0.35, 0.95, 0.2, 0.6]}},
    "trap_blade": {"shader": "Lit", "properties": {"_Color": [0.85, 0.85, 0.9, 1], "_Glossiness": 0.9}},
    "prop_crate": {"shader": "Lit", "properties": {"_Color": [0.62, 0.4, 0.18, 1], "_Glossiness": 0.1}},
    "prop_barrel": {"shader": "Lit", "properties": {"_Color": [0.85, 0.12, 0.08, 1], "_Glossiness": 0.4}},
    "prop_band": {"shader": "Lit", "properties": {"_Color": [0.95, 0.8, 0.15, 1], "_Glossiness": 0.5}},
    "prop_bumper": {"shader": "Lit", "properties": {"_Color": [0.1, 0.8, 0.85, 1],
                                                    "_EmissionColor": [0.05, 0.3, 0.35, 1], "_Glossiness": 0.8}},
    "prop_stone": {"shader": "Lit", "properties": {"_Color": [0.42, 0.42, 0.46, 1], "_Glossiness": 0.1}},
    "prop_moss": {"shader": "Lit", "properties": {"_Color": [0.25, 0.5, 0.22, 1], "_Glossiness": 0.1}},
    "pickup_ability": {"shader": "Lit", "properties": {"_Color": [1.0, 0.85, 0.2, 1],
                                                       "_EmissionColor": [0.8, 0.6, 0.1, 1], "_Glossiness": 0.8}},
    "pickup_augment": {"shader": "Lit", "properties": {"_Color": [0.3, 0.8, 1.0, 1],
                                                       "_EmissionColor": [0.15, 0.5, 0.8, 1], "_Glossiness": 0.8}},
}

# --- sounds ------------------------------------------------------------------
SOUNDS = {
    "trap_warmup": {
        "description": "A trap about to turn dangerous: a rising whine.",
        "layers": [
            {"wave": "triangle", "frequency": 220, "sweepTo": 880, "sweepTime": 0.5, "gain": 0.6,
             "vibrato": {"rate": 14, "depth": 0.6},
             "envelope": {"attack": 0.05, "decay": 0.1, "sustain": 0.8, "release": 0.08, "hold": 0.35}},
            {"wave": "square", "frequency": 110, "sweepTo": 440, "sweepTime": 0.5, "duty": 0.25, "gain": 0.15,
             "filter": {"type": "lowpass", "cutoff": 1400},
             "envelope": {"attack": 0.05, "decay": 0.1, "sustain": 0.7, "release": 0.08, "hold": 0.35}}]},
    "trap_spikes": {
        "description": "Floor spikes shooting up: a sharp metallic clang.",
        "layers": [
            {"wave": "square", "frequency": 1250, "duty": 0.3, "gain": 0.35,
             "filter": {"type": "bandpass", "cutoff": 2400, "resonance": 3},
             "envelope": {"attack": 0.001, "decay": 0.25, "sustain": 0.0, "release": 0.1, "curve": 2.5}},
            {"wave": "noise", "seed": 17, "gain": 0.5, "filter": {"type": "highpass", "cutoff": 2500},
             "envelope": {"attack": 0.001, "decay": 0.08, "sustain": 0.0, "release": 0.05}}]},
    "trap_flame": {
        "description": "A flame jet roaring up.",
        "layers": [
            {"wave": "noise", "seed": 23, "gain": 0.8,
             "filter": {"type": "lowpass", "cutoff": 600, "cutoffEnd": 2200, "resonance": 0.8},
             "tremolo": {"rate": 18, "depth": 0.3},
             "envelope": {"attack": 0.04, "decay": 0.3, "sustain": 0.5, "release": 0.3}}]},
    "trap_blade": {
        "description": "A blade sweeping out: a long whoosh.",
        "layers": [
            {"wave": "noise", "seed": 29, "gain": 0.7,
             "filter": {"type": "bandpass", "cutoff": 500, "cutoffEnd": 2500, "resonance": 2},
             "envelope": {"attack": 0.05, "decay": 0.45, "sustain": 0.0, "release": 0.1}}]},
    "trap_slam": {
        "description": "A stone slab crashing down: a heavy thud.",
        "layers": [
            {"wave": "sine", "frequency": 90, "sweepTo": 35, "sweepTime": 0.3, "drive": 0.6,
             "envelope": {"attack": 0.001, "decay": 0.5, "sustain": 0.0, "release": 0.15}},
            {"wave": "noise", "seed": 31, "gain": 0.5, "filter": {"type": "lowpass", "cutoff": 900, "cutoffEnd": 150},
             "envelope": {"attack": 0.001, "decay": 0.3, "sustain": 0.0, "release": 0.1}}]},
    "trap_poison": {
        "description": "A poison pool bubbling up.",
        "layers": [
            {"wave": "sine", "frequency": 180, "sweepTo": 420, "sweepTime": 0.08, "gain": 0.5,
             "tremolo": {"rate": 11, "depth": 0.9},
             "envelope": {"attack": 0.01, "decay": 0.6, "sustain": 0.0, "release": 0.2}},
            {"wave": "noise", "seed": 37, "gain": 0.25, "filter": {"type": "lowpass", "cutoff": 700},
             "envelope": {"attack": 0.02, "decay": 0.5, "sustain": 0.0, "release": 0.2}}]},
}

# --- hazard abilities ----------------------------------------------------------


def hazard(name, desc, **fields):
    a = {"type": "AbilityFunctional", "name": name, "Description": desc, "neutral": True, "healthDmg": 0,
         "shieldDmg": 1}
    a.update(fields)
    return a


ABILITIES = {
    "spikes": hazard("Spikes", "Floor spikes: a stab and a small shove off the plate.", shieldDmg=2, Knockbacks=True,
                     stunTime=0.2, displacementStrength=2.0),
    "flame": hazard("Flame", "A flame jet: a burn that keeps hurting a little.", shieldDmg=1, DoesHealthCorrosion=True,
                    healthCorrosionDamage=2),
    "blade": hazard("Blade", "A sweeping blade: a cut that throws the fighter aside.", shieldDmg=2, Knockbacks=True,
                    stunTime=0.3, displacementStrength=5.0),
    "slab": hazard("Slab", "A crushing slab: a heavy blow that stuns.", shieldDmg=3, Stuns=True, stunTime=1.0),
    # A touch costs 3 points like the heaviest blow: the sting and a point of each corrosion. The pool ticks
    # every 0.7 s, so whoever walks out once its warning shows pays one touch at most.
    "poison": hazard("Poison", "A poison pool: eats shield and health.", shieldDmg=1,
                     DoesHealthCorrosion=True, healthCorrosionDamage=1, DoesShieldCorrosion=True,
                     shieldCorrosionDamage=1),
    "explosion": hazard("Explosion", "An exploding prop: a blast that throws fighters into the air.", shieldDmg=2,
                        AirThrows=True, stunTime=0.5),
}

# --- traps -------------------------------------------------------------------


def trap_shell(name, kind, ability, size, tick, open_fx, warm=0.9, open_time=1.2, trig_radius=None, tag=None):
    """A trap root: the damage box (off until open), the warning marker, and the open effect."""
    half = [size[0], 1.6, size[1]]
    comps = []
    if kind == "TriggerEF":
        comps.append({"type": "SphereCollider", "isTrigger": True, "radius": trig_radius or max(size) * 0.55,
                      "center": [0, 0.5, 0]})
    comps.append({"type": "BoxCollider", "enabled": False, "isTrigger": True, "size": half, "center": [0, 0.8, 0]})
    trap = {"type": kind}
    if kind == "TriggerEF":
        trap["trigCol"] = {"ref": "", "component": "SphereCollider"}
    trap.update({"dmgCol": {"ref": "", "component": "BoxCollider"}, "tickTime": tick, "warmUpTime": warm,
                 "openTime": open_time, "fxHolder": {"ref": "Open"}, "trapAbility": "hazards/" + ability})
    comps.append(trap)
    comps.append({"type": "TrapTelegraph", "telegraph": {"ref": "Telegraph", "component": "Transform"},
                  "fullScale": [size[0], 0.02, size[1]], "warmUpSound": {"ref": "Telegraph", "component": "AudioSource"}})
    children = [
        obj("Plate", [0, 0.02, 0], [mesh("Cube", "materials/trap_plate")], scale=[size[0], 0.04, size[1]]),
        obj("Telegraph", [0, 0.05, 0], [mesh("Cylinder", "materials/telegraph", False), sound("sounds/trap_warmup", 0.6)],
            scale=[size[0], 0.02, size[1]], active=False),
        obj("Open", [0, 0, 0], open_fx["components"], open_fx.get("children"), active=False),
    ]
    return obj(name, None, comps, children)


def spikes_open():
    kids = []
    for i in range(3):
        for j in range(3):
            kids.append(obj("Spike_%d%d" % (i, j), [-0.6 + 0.6 * i, 0.35, -0.6 + 0.6 * j],
                            [mesh("Cone", "materials/trap_steel")], scale=[0.25, 0.7, 0.25]))
    comps = [sound("sounds/trap_spikes", 0.8, True),
             particles(duration=0.3, startLifetime=0.5, startSpeed=2.5, startSize=0.18, burstCount=18,
                       startColor=[0.7, 0.65, 0.6, 0.9], endColor=[0.5, 0.45, 0.4, 0.0], gravityModifier=0.4,
                       shapeRadius=0.8, shapeAngle=60, additive=False)]
    return {"components": comps, "children": kids}


def flame_open():
    kids = [obj("Core", [0, 0.9, 0], [mesh("Cone", "materials/trap_flame", False)], scale=[0.6, 1.8, 0.6])]
    comps = [sound("sounds/trap_flame", 0.8, True),
             particles(duration=1.0, looping=True, startLifetime=0.6, startSpeed=4.0, startSize=0.35, burstCount=10,
                       rateOverTime=60, startColor=[1.0, 0.8, 0.2, 1.0], endColor=[1.0, 0.15, 0.0, 0.0],
                       gravityModifier=-0.3, shapeRadius=0.35, shapeAngle=15, endSizeFactor=0.3)]
    return {"components": comps, "children": kids}


def blade_open():
    kids = [obj("Hub", [0, 0.5, 0], [mesh("Cylinder", "materials/trap_steel")], scale=[0.35, 0.5, 0.35]),
            obj("Blade", [0, 0.55, 0], [{"type": "Rotator", "rotateSpeed": 540, "rotationAxis": "up"}],
                [obj("Edge", [0, 0, 0], [mesh("Cube", "materials/trap_blade")], scale=[2.6, 0.06, 0.22])])]
    comps = [sound("sounds/trap_blade", 0.8, True),
             particles(duration=0.5, looping=True, startLifetime=0.25, startSpeed=3.0, startSize=0.08,
                       rateOverTime=40, burstCount=6, startColor=[1.0, 0.95, 0.7, 1.0], endColor=[1.0, 0.6, 0.2, 0.0],
                       gravityModifier=0.5, shapeRadius=1.2, shapeAngle=90)]
    return {"components": comps, "children": kids}


def slab_open():
    kids = [obj("Slab", [0, 0.3, 0], [mesh("Cube", "materials/prop_stone")], scale=[1.9, 0.6, 1.9])]
    comps = [sound("sounds/trap_slam", 0.9, True),
             particles(duration=0.3, startLifetime=0.8, startSpeed=3.0, startSize=0.35, burstCount=30,
                       startColor=[0.6, 0.58, 0.55, 0.8], endColor=[0.5, 0.48, 0.45, 0.0], gravityModifier=0.1,
                       shapeRadius=1.0, shapeAngle=90, additive=False)]
    return {"components": comps, "children": kids}


def poison_open():
    kids = [obj("Pool", [0, 0.06, 0], [mesh("Cylinder", "materials/trap_poison", False)], scale=[2.2, 0.04, 2.2])]
    comps = [sound("sounds/trap_poison", 0.7, True),
             particles(duration=1.0, looping=True, startLifetime=0.9, startSpeed=0.8, startSize=0.2, rateOverTime=25,
                       burstCount=10, startColor=[0.5, 1.0, 0.3, 0.9], endColor=[0.2, 0.6, 0.1, 0.0],
                       gravityModifier=-0.2, shapeRadius=1.0, shapeAngle=30)]
    return {"components": comps, "children": kids}


TRAPS = {
    "floor_spikes": trap_shell("FloorSpikes", "TimedEF", "spikes", [2.0, 2.0], 0.6, spikes_open(), warm=1.0,
                               open_time=1.0),
    "flame_jet": trap_shell("FlameJet", "TimedEF", "flame", [1.4, 1.4], 0.5, flame_open(), warm=1.2, open_time=1.5),
    "sweeping_blade": trap_shell("SweepingBlade", "TimedEF", "blade", [2.8, 2.8], 0.8, blade_open(), warm=1.0,
                                 open_time=2.0),
    "crushing_slab": trap_shell("CrushingSlab", "TriggerEF", "slab", [2.0, 2.0], 1.0, slab_open(), warm=0.8,
                                open_time=0.8),
    "poison_pool": trap_shell("PoisonPool", "TriggerEF", "poison", [2.4, 2.4], 0.7, poison_open(), warm=0.7,
                              open_time=3.0),
}

# --- explosive props -----------------------------------------------------------


def explosion_fx():
    # The bang itself is the sound manager's: it picks one of the explosion variants.
    return obj("Explosion", [0, 0.5, 0], [
        particles(duration=0.4, startLifetime=0.7, startSpeed=7.0, speedVariation=0.6, startSize=0.45, burstCount=60,
                  startColor=[1.0, 0.85, 0.3, 1.0], endColor=[0.9, 0.15, 0.02, 0.0], gravityModifier=0.3, drag=2.0,
                  shapeRadius=0.4, endSizeFactor=0.4)],
        [obj("Smoke", [0, 0.3, 0], [particles(duration=0.5, startLifetime=1.6, startSpeed=2.0, startSize=0.7,
                                             burstCount=25, startColor=[0.3, 0.28, 0.26, 0.8],
                                             endColor=[0.2, 0.2, 0.2, 0.0], gravityModifier=-0.15, drag=1.5,
                                             shapeRadius=0.5, additive=False, endSizeFactor=2.0)])],
        active=False)


def explosive(name, pieces, solid_size):
    kids = []
    refs, poss, rots = [], [], []
    for i, (pos, rot, scale, prim, mat) in enumerate(pieces):
        pname = "Piece_%d" % i
        kids.append(obj(pname, pos, [mesh(prim, mat), {"type": "BoxCollider"},
                                     {"type": "Rigidbody", "mass": 0.8, "isKinematic": True, "drag": 0.2,
                                      "angularDrag": 0.3}], scale=scale, rot=rot))
        refs.append({"ref": pname, "component": "Rigidbody"})
        poss.append(pos)
        rots.append(rot)
    kids.append(explosion_fx())
    comps = [
        {"type": "BoxCollider", "size": solid_size, "center": [0, solid_size[1] / 2, 0]},
        {"type": "SphereCollider", "isTrigger": True, "radius": max(solid_size) * 0.75, "center": [0, solid_size[1] / 2, 0]},
        {"type": "ExplosiveInteractable", "initalChildrenpositions": poss, "initalChildrenrotations": rots,
         "childrenRBS": refs, "explosionForce": 1.8, "radius": 3.0, "explosiveDamaging": True, "entityLayermask": 1,
         "boomAbility": "hazards/explosion", "explosiv": {"ref": "Explosion"}},
    ]
    return obj(name, None, comps, kids, tag="Interactable")


def crate_pieces():
    out = []
    for i in range(8):
        x, y, z = (i & 1), (i >> 1) & 1, (i >> 2) & 1
        mat = "materials/prop_crate" if (x + y + z) % 2 == 0 else "materials/prop_band"
        out.append(([-0.25 + 0.5 * x, 0.25 + 0.5 * y, -0.25 + 0.5 * z], [0, 0, 0], [0.48, 0.48, 0.48], "Cube", mat))
    return out


def barrel_pieces():
    out = []
    for i in range(6):
        a = i * 60.0
        r = 0.32
        out.append(([round(r * math.sin(math.radians(a)), 3), 0.55, round(r * math.cos(math.radians(a)), 3)],
                    [0, a, 0], [0.34, 1.0, 0.1], "Cube", "materials/prop_barrel"))
    out.append(([0, 1.07, 0], [0, 0, 0], [0.66, 0.08, 0.66], "Cube", "materials/prop_band"))
    out.append(([0, 0.04, 0], [0, 0, 0], [0.66, 0.08, 0.66], "Cube", "materials/prop_band"))
    return out


PROPS = {
    "explosive_crate": explosive("ExplosiveCrate", crate_pieces(), [1.0, 1.0, 1.0]),
    "explosive_barrel": explosive("ExplosiveBarrel", barrel_pieces(), [0.8, 1.1, 0.8]),
}

# --- bumper, chips, scenery -------------------------------------------------------

PROPS["bumper"] = obj("Bumper", None, [
    {"type": "CapsuleCollider", "radius": 0.6, "height": 1.2, "center": [0, 0.6, 0]},
    {"type": "SimpleBumper", "bounceForce": 6.0, "testfloat": 1.5},
    sound("sounds/bounce_1", 0.9),
    {"type": "Animator", "controller": "animation/bumper"},
], [obj("Base", [0, 0.15, 0], [mesh("Cylinder", "materials/trap_plate")], scale=[1.3, 0.3, 1.3]),
    obj("Cap", [0, 0.7, 0], [mesh("Sphere", "materials/prop_bumper")], scale=[1.1, 0.9, 1.1])], tag="Interactable")


def chip(name, fields, mat):
    c = {"type": "ChipPickupable", "playerAbilitiesInventory": "fighters/player_inventory"}
    c.update(fields)
    return obj(name, None, [{"type": "SphereCollider", "isTrigger": True, "radius": 0.8, "center": [0, 0.8, 0]}, c],
               [obj("Chip", [0, 0.8, 0], [{"type": "SlowScaleUp", "tarScale": [0.5, 0.5, 0.08], "timeToScale": 0.6},
                                          {"type": "Rotator", "rotateSpeed": 120, "rotationAxis": "up"},
                                          mesh("Cylinder", mat, False)], rot=[90, 0, 0]),
                obj("Glow", [0, 0.8, 0], [particles(duration=1.0, looping=True, startLifetime=0.9, startSpeed=0.4,
                                                    startSize=0.25, rateOverTime=14, burstCount=4,
                                                    startColor=[1.0, 1.0, 0.6, 0.8], endColor=[1.0, 0.8, 0.2, 0.0],
                                                    gravityModifier=-0.1, shapeRadius=0.3)])])


PROPS["chip_ability"] = chip("ChipAbility", {"_ability": "abilities/ground_slam"}, "materials/pickup_ability")
PROPS["chip_augment"] = chip("ChipAugment", {"_augment": "augments/electric"}, "materials/pickup_augment")
PROPS["chip_passive"] = chip("ChipPassive", {"_passive": "passives/vigor"}, "materials/pickup_glow")

PROPS["deco_rock"] = obj("DecoRock", None, [], [
    obj("Rock", [0, 0.12, 0], [mesh("Sphere", "materials/prop_stone")], scale=[0.45, 0.25, 0.35])])
PROPS["deco_tuft"] = obj("DecoTuft", None, [], [
    obj("Tuft", [0, 0.1, 0], [mesh("Cone", "materials/prop_moss")], scale=[0.25, 0.3, 0.25])])
PROPS["deco_grid"] = obj("DecoGrid", None, [{"type": "SpawnPrefabGrid",
                                              "itemsToPickFrom": ["prefabs/props/items/deco_rock",
                                                                  "prefabs/props/items/deco_tuft"],
                                              "gridX": 4, "gridZ": 4, "gridSpacingOffset": 1.2, "chance": 5,
                                              "positionRandomization": [0.35, 0, 0.35]}])
PROPS["spinning_totem"] = obj("SpinningTotem", None, [{"type": "BoxCollider", "size": [0.6, 2.0, 0.6],
                                                      "center": [0, 1.0, 0]}], [
    obj("Pole", [0, 1.0, 0], [mesh("Cylinder", "materials/prop_stone")], scale=[0.5, 1.0, 0.5]),
    obj("Crown", [0, 2.1, 0], [{"type": "Rotator", "rotateSpeed": 60, "rotationAxis": "up"}],
        [obj("Arm", [0, 0, 0], [mesh("Cube", "materials/prop_band")], scale=[1.6, 0.15, 0.15]),
         obj("Arm2", [0, 0, 0], [mesh("Cube", "materials/prop_band")], scale=[0.15, 0.15, 1.6])])])
PROPS["drifting_lantern"] = obj("DriftingLantern", None, [
    {"type": "ObjectMover", "moveSpeed": 1.2, "limitPos": 6.0, "positiveX": True}], [
    obj("Lamp", [0, 0, 0], [mesh("Sphere", "materials/pickup_glow", False)], scale=[0.35, 0.35, 0.35]),
    obj("Sparks", [0, 0, 0], [particles(duration=1.0, looping=True, startLifetime=0.7, startSpeed=0.3, startSize=0.12,
                                        rateOverTime=10, burstCount=2, startColor=[0.6, 1.0, 0.6, 0.8],
                                        endColor=[0.2, 0.8, 0.3, 0.0], gravityModifier=-0.05, shapeRadius=0.2)])])

BUMPER_CONTROLLER = {
    "type": "AnimatorController",
    "parameters": [{"name": "Trigger", "type": "trigger"}],
    "layers": [{"name": "Base", "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": "animation/clips/bumper_idle",
         "transitions": [{"to": "Bounce", "conditions": [{"parameter": "Trigger", "mode": "If"}], "duration": 0.02}]},
        {"name": "Bounce", "clip": "animation/clips/bumper_bounce",
         "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.05}]}]}]}
CLIPS = {
    "bumper_idle": {"type": "AnimationClip", "length": 1.0, "loop": True,
                    "curves": [{"path": "Cap", "position": [[0, 0, 0.7, 0], [1.0, 0, 0.7, 0]]}]},
    "bumper_bounce": {"type": "AnimationClip", "length": 0.35, "loop": False,
                      "curves": [{"path": "Cap", "position": [[0, 0, 0.7, 0], [0.08, 0, 0.45, 0],
                                                              [0.2, 0, 0.85, 0], [0.35, 0, 0.7, 0]]}]},
}

if __name__ == "__main__":
    for k, v in MATERIALS.items():
        write("materials/" + k, dict({"type": "Material"}, **v))
    for k, v in SOUNDS.items():
        write("sounds/" + k, dict({"type": "SynthSound"}, **v))
    for k, v in ABILITIES.items():
        write("hazards/" + k, v)
    for k, v in TRAPS.items():
        write("prefabs/traps/" + k, v)
    for k, v in PROPS.items():
        write("prefabs/props/" + k, v)
    for k in ("deco_rock", "deco_tuft"):
        write("prefabs/props/items/" + k, {"type": "GameObjectSO", "Prefab": "prefabs/props/" + k})
    write("animation/bumper", BUMPER_CONTROLLER)
    for k, v in CLIPS.items():
        write("animation/clips/" + k, v)
