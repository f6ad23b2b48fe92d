"""The fighter template: one prefab that becomes the player or an enemy.

Layout below the root:
  HeightController/Model       the animated body (skeleton, parts, visuals)
  HitVolumes/<slot name>       the 14 hit volumes in slot order
  Telegraphs/<slot name>       floor telegraphs an enemy shows while winding up
  OrbSpawns/Orb_<i>            projectile spawn points, fanned out in front
  AOEPos, GroundEffPos, BloodDecalPos, AirCollisionDetector, EnemyDetector
"""

import os

import jsonout
import rig
from slots import SLOTS, TELEGRAPHS

MAT = {k: "materials/fighter_" + k for k in ("white", "gold", "skin", "dark", "shield", "charge", "glow_cyan",
                                              "glow_violet", "glow_amber", "steel", "wood")}
MAT["glow_green"] = "materials/pickup_glow"
MAT["telegraph"] = "materials/telegraph"
MAT["telegraph_edge"] = "materials/fighter_telegraph_edge"

MODEL = "HeightController/Model"


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def node(name, position=None, rotation=None, scale=None, components=None, children=None, active=True, tag=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if not active:
        n["active"] = False
    t = {}
    if position is not None:
        t["position"] = list(position)
    if rotation is not None:
        t["rotation"] = list(rotation)
    if scale is not None:
        t["scale"] = list(scale)
    if t:
        n["transform"] = t
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def skinned(primitive, material, root_bone=None):
    c = {"type": "SkinnedMeshRenderer", "primitive": primitive, "sharedMaterial": MAT[material]}
    if root_bone:
        c["rootBone"] = ref(MODEL + "/" + rig.path(root_bone), "Transform")
    return c


def mesh(primitive, material, shadows=True):
    c = {"type": "MeshRenderer", "primitive": primitive, "sharedMaterial": MAT[material]}
    if not shadows:
        c["castShadows"] = False
    return c


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


# --- the body ------------------------------------------------------------------

# Parts that dismemberment cuts, direct children of the model, each following
# its bone: (name, root bone, shape, centre in model space, scale, material).
CUT_PARTS = [
    ("Base", "Hips", "Cube", (0, 1.16, 0), (0.33, 0.2, 0.2), "white"),
    ("Headus", "Head", "Sphere", (0, 1.75, 0.0), (0.26, 0.3, 0.27), "skin"),
    ("BottomHalfus", "Hips", "Cube", (0, 0.9, 0), (0.37, 0.2, 0.23), "dark"),
    ("HandCut_R", "Elbow_R", "Capsule", (0.22, 1.05, 0), (0.11, 0.14, 0.11), "skin"),
    ("HandCut_L", "Elbow_L", "Capsule", (-0.22, 1.05, 0), (0.11, 0.14, 0.11), "skin"),
    ("LegCut_R", "LowerLeg_R", "Capsule", (0.11, 0.28, 0), (0.13, 0.22, 0.13), "dark"),
    ("LegCut_L", "LowerLeg_L", "Capsule", (-0.11, 0.28, 0), (0.13, 0.22, 0.13), "dark"),
]

# The pieces that stay on the skeleton: (bone, name, shape, offset from the bone, rotation, scale, material).
BONE_PIECES = [
    ("Hips", "Belt", "Cube", (0, 0.04, 0), None, (0.39, 0.07, 0.25), "gold"),
    ("Chest", "Torso", "Cube", (0, 0.11, 0), None, (0.46, 0.32, 0.25), "white"),
    ("Chest", "ChestPlate", "Cube", (0, 0.13, 0.11), None, (0.3, 0.18, 0.06), "gold"),
    ("Neck", "NeckMesh", "Capsule", (0, 0.03, 0), None, (0.11, 0.06, 0.11), "skin"),
    ("Head", "Headband", "Cube", (0, 0.18, 0), None, (0.275, 0.05, 0.285), "gold"),
    ("Head", "Visor", "Cube", (0, 0.15, 0.125), None, (0.19, 0.045, 0.04), "dark"),
    ("Shoulder_R", "ShoulderPad_R", "Sphere", (0.12, 0.02, 0), None, (0.18, 0.14, 0.18), "gold"),
    ("Shoulder_L", "ShoulderPad_L", "Sphere", (-0.12, 0.02, 0), None, (0.18, 0.14, 0.18), "gold"),
    ("UpperArm_R", "UpperArmMesh_R", "Capsule", (0, -0.14, 0), None, (0.13, 0.15, 0.13), "skin"),
    ("UpperArm_L", "UpperArmMesh_L", "Capsule", (0, -0.14, 0), None, (0.13, 0.15, 0.13), "skin"),
    ("Hand_R", "Fist_R", "Cube", (0, -0.05, 0.01), None, (0.12, 0.13, 0.13), "gold"),
    ("Hand_L", "Fist_L", "Cube", (0, -0.05, 0.01), None, (0.12, 0.13, 0.13), "gold"),
    ("UpperLeg_R", "Thigh_R", "Capsule", (0, -0.21, 0), None, (0.18, 0.24, 0.18), "dark"),
    ("UpperLeg_L", "Thigh_L", "Capsule", (0, -0.21, 0), None, (0.18, 0.24, 0.18), "dark"),
    ("Foot_R", "Boot_R", "Cube", (0, -0.02, 0.05), None, (0.13, 0.09, 0.27), "gold"),
    ("Foot_L", "Boot_L", "Cube", (0, -0.02, 0.05), None, (0.13, 0.09, 0.27), "gold"),
]

# Separate pieces, hidden until a death with gore: (name, bone, offset, shape, scale, capsule).
PIECES = [
    ("SHeadus", "Head", (0, 0.14, 0), "Sphere", (0.26, 0.3, 0.27), {}),
    ("SBottomHalfus", "Hips", (0, -0.05, 0), "Cube", (0.37, 0.2, 0.23), {}),
    ("SHandCut_R", "Elbow_R", (0, -0.14, 0), "Capsule", (0.11, 0.14, 0.11), {"radius": 0.05, "height": 0.5,
                                                                            "direction": 0}),
    ("SHandCut_L", "Elbow_L", (0, -0.14, 0), "Capsule", (0.11, 0.14, 0.11), {"radius": 0.05, "height": 0.5,
                                                                            "direction": 0}),
    ("SLegCut_R", "LowerLeg_R", (0, -0.19, 0), "Capsule", (0.13, 0.22, 0.13), {}),
    ("SLegCut_L", "LowerLeg_L", (0, -0.19, 0), "Capsule", (0.13, 0.22, 0.13), {}),
]

# Ability and augment decorations, hidden until the loadout switches them on:
# (name, bone or None for the model, offset, shape, scale, material).
VISUALS = [
    ("MagneticVisual", "Hand_R", (0, -0.06, 0), "Sphere", (0.2, 0.2, 0.2), "glow_violet"),
    ("ElectricityVisual", "Hand_L", (0, -0.06, 0), "Sphere", (0.2, 0.2, 0.2), "glow_cyan"),
    ("RadioactiveVisual", "Chest", (0, 0.12, 0.14), "Sphere", (0.12, 0.12, 0.06), "glow_green"),
    ("PressureVisual", "Chest", (0, 0.12, -0.14), "Cube", (0.2, 0.2, 0.05), "glow_amber"),
    ("DodgeVisual", "Foot_R", (0.07, 0.02, 0), "Sphere", (0.07, 0.07, 0.14), "glow_cyan"),
    ("UpperCutVisual", "Elbow_R", (0.06, -0.12, 0), "Cube", (0.03, 0.16, 0.1), "glow_amber"),
    ("LCVisual", "Elbow_L", (-0.06, -0.12, 0), "Cube", (0.03, 0.16, 0.1), "glow_cyan"),
    ("GCVisual", "Hips", (0.2, -0.02, 0), "Sphere", (0.08, 0.08, 0.08), "glow_green"),
    ("CCVisual", "Hips", (-0.2, -0.02, 0), "Sphere", (0.08, 0.08, 0.08), "glow_violet"),
    ("RangedVisual_I", "Shoulder_R", (0.12, 0.12, 0), "Sphere", (0.07, 0.07, 0.07), "glow_cyan"),
    ("RangedVisual_II", "Shoulder_L", (-0.12, 0.12, 0), "Sphere", (0.07, 0.07, 0.07), "glow_cyan"),
    ("RangedVisual_III", "Chest", (0, 0.3, -0.14), "Sphere", (0.08, 0.08, 0.08), "glow_cyan"),
    ("BuffVisual", "Chest", (0, 0.05, -0.13), "Cube", (0.3, 0.06, 0.03), "glow_amber"),
    ("ImmunityVisual", "Head", (0, 0.38, 0), "Cylinder", (0.3, 0.01, 0.3), "glow_amber"),
    ("GroundSlamVisual", "Foot_L", (-0.07, 0.02, 0), "Sphere", (0.07, 0.07, 0.14), "glow_amber"),
    ("JumpSlamVisual", "LowerLeg_L", (0, -0.2, 0.07), "Cube", (0.1, 0.1, 0.03), "glow_violet"),
    ("LongLineCastVisual", None, (0, 1.2, 3.3), "Cube", (0.18, 0.18, 5.5), "glow_cyan"),
]


# The characters' weapons, all hidden: a character shows its own. Blades point
# along the hand's forward axis. (holder bone, name, [(shape, offset, rotation, scale, material)]).
WEAPONS = [
    ("Hand_R", "Greatsword", [("Cylinder", (0, -0.05, 0), (90, 0, 0), (0.05, 0.12, 0.05), "wood"),
                              ("Cube", (0, -0.05, 0.14), None, (0.3, 0.05, 0.05), "gold"),
                              ("Cube", (0, -0.05, 0.75), None, (0.1, 0.025, 1.15), "steel")]),
    ("Hand_R", "Staff", [("Cylinder", (0, -0.05, 0.25), (90, 0, 0), (0.05, 0.75, 0.05), "wood"),
                         ("Sphere", (0, -0.05, 1.05), None, (0.14, 0.14, 0.14), "glow_cyan")]),
    ("Hand_R", "Spear", [("Cylinder", (0, -0.05, 0.35), (90, 0, 0), (0.045, 0.95, 0.045), "wood"),
                         ("Cone", (0, -0.05, 1.3), (90, 0, 0), (0.1, 0.25, 0.1), "steel")]),
    ("Hand_R", "Axe", [("Cylinder", (0, -0.05, 0.25), (90, 0, 0), (0.05, 0.38, 0.05), "wood"),
                       ("Cube", (0, 0.07, 0.55), None, (0.03, 0.22, 0.2), "steel")]),
    ("Hand_R", "Sword", [("Cylinder", (0, -0.05, 0), (90, 0, 0), (0.045, 0.09, 0.045), "wood"),
                         ("Cube", (0, -0.05, 0.11), None, (0.22, 0.04, 0.04), "gold"),
                         ("Cube", (0, -0.05, 0.55), None, (0.07, 0.02, 0.8), "steel")]),
    ("Elbow_L", "Shield", [("Cylinder", (-0.07, -0.14, 0.02), (0, 0, 90), (0.55, 0.025, 0.55), "steel"),
                           ("Cylinder", (-0.09, -0.14, 0.02), (0, 0, 90), (0.2, 0.02, 0.2), "gold")]),
]


def weapons():
    on = {}
    for bone, name, parts in WEAPONS:
        kids = [node("%s_%d" % (name, i), pos, rot, scale, [mesh(shape, mat)])
                for i, (shape, pos, rot, scale, mat) in enumerate(parts)]
        on.setdefault(bone, []).append(node(name, children=kids, active=False))
    return on


# The ragdoll: (bone, collider, body mass in kg, joint or None). Each joint ties
# the bone to the nearest ancestor bone with a body. Bones hang along -y at rest.
def _capsule(length, radius):
    return {"type": "CapsuleCollider", "center": [0, -length / 2, 0], "radius": radius,
            "height": length + radius}


def _cone(swing1, swing2, twist):
    return {"kind": "ConeTwist", "axis": [0, -1, 0], "swingSpan1": swing1, "swingSpan2": swing2, "twistSpan": twist}


def _hinge(low, high):
    return {"kind": "Hinge", "axis": [1, 0, 0], "lowLimit": low, "highLimit": high}


RAGDOLL = [
    ("Hips", {"type": "BoxCollider", "center": [0, 0.02, 0], "size": [0.34, 0.22, 0.22]}, 3.0, None),
    ("Chest", {"type": "BoxCollider", "center": [0, 0.1, 0], "size": [0.42, 0.36, 0.22]}, 2.5,
     {"kind": "ConeTwist", "axis": [0, 1, 0], "swingSpan1": 25, "swingSpan2": 25, "twistSpan": 15}),
    ("Head", {"type": "SphereCollider", "center": [0, 0.12, 0], "radius": 0.14}, 0.8,
     {"kind": "ConeTwist", "axis": [0, 1, 0], "swingSpan1": 35, "swingSpan2": 35, "twistSpan": 25}),
    ("UpperArm_R", _capsule(0.28, 0.06), 0.5, _cone(70, 70, 30)),
    ("Elbow_R", _capsule(0.26, 0.05), 0.4, _hinge(-140, 5)),
    ("UpperArm_L", _capsule(0.28, 0.06), 0.5, _cone(70, 70, 30)),
    ("Elbow_L", _capsule(0.26, 0.05), 0.4, _hinge(-140, 5)),
    ("UpperLeg_R", _capsule(0.42, 0.08), 1.0, _cone(50, 35, 15)),
    ("LowerLeg_R", _capsule(0.4, 0.07), 0.7, _hinge(-5, 140)),
    ("UpperLeg_L", _capsule(0.42, 0.08), 1.0, _cone(50, 35, 15)),
    ("LowerLeg_L", _capsule(0.4, 0.07), 0.7, _hinge(-5, 140)),
]
RAGDOLL_BONES = {bone for bone, _, _, _ in RAGDOLL}


def ragdoll_parent(bone):
    up = rig.PARENT[bone]
    while up and up not in RAGDOLL_BONES:
        up = rig.PARENT[up]
    return up


def ragdoll_components(bone):
    for name, collider, mass, joint in RAGDOLL:
        if name != bone:
            continue
        comps = [{"type": "Rigidbody", "mass": mass, "isKinematic": True, "drag": 0.1, "angularDrag": 0.8},
                 dict(collider, enabled=False)]
        if joint:
            j = {"type": "Joint", "connectedBody": ref(MODEL + "/" + rig.path(ragdoll_parent(bone)), "Rigidbody")}
            j.update(joint)
            comps.append(j)
        return comps
    return None


def skeleton():
    pieces_on = weapons()
    for bone, name, shape, offset, rot, scale, mat in BONE_PIECES:
        pieces_on.setdefault(bone, []).append(node(name, offset, rot, scale, [skinned(shape, mat)]))
    for name, bone, offset, shape, scale, capsule in PIECES:
        col = {"type": "CapsuleCollider"}
        col.update(capsule)
        pieces_on.setdefault(bone, []).append(node(
            name, offset, tag="NoTouch", active=False,
            components=[{"type": "Rigidbody", "mass": 0.5}, col],
            children=[node("Mesh", scale=scale, components=[mesh(shape, "skin" if "Head" in name or "Hand" in name
                                                                 else "dark")])]))
    for name, bone, offset, shape, scale, mat in VISUALS:
        if bone:
            pieces_on.setdefault(bone, []).append(node(name, offset, None, scale, [mesh(shape, mat, False)],
                                                       active=False))
    pieces_on.setdefault("Hand_R", []).extend([node("TrailBase", TRAIL_BASE), node("TrailTip", TRAIL_TIP)])
    # OnHitPos: where hit effects burst, on the chest, facing forward.
    pieces_on.setdefault("Chest", []).append(node("OnHitPos", (0, 0.12, 0.16)))

    def build(bone):
        kids = [build(c) for c in rig.children(bone)] + pieces_on.get(bone, [])
        return node(bone, rig.OFFSET[bone], components=ragdoll_components(bone), children=kids or None)

    return build("Hips")


# Effects the animation events show and hide, apart from the loadout decorations
# and the slash trails: the long-cast beam, the parry flash and the immunity bubble. (name, position in model space, rotation, scale, shape, material).
EFFECTS = [
    ("LongCastBeam", (0, 1.2, 4.3), None, (0.35, 0.35, 8.0), "Cube", "glow_cyan"),
    ("ParryFlash", (0, 1.2, 0.5), None, (0.9, 1.0, 0.1), "Sphere", "shield"),
    ("ImmunityBubble", (0, 1.0, 0), None, (1.6, 2.1, 1.6), "Sphere", "shield"),
]


# The slash trails (found by name): ribbons the renderer draws behind the edge from
# TrailBase to TrailTip (on the right hand, along the blade) while the swing's
# window is open. (name, ribbon colour at the edge, colour at the tail).
TRAILS = [
    ("Melee1", [1.0, 0.9, 0.65, 0.85], [1.0, 0.45, 0.1, 0.0]),
    ("Melee2", [1.0, 0.9, 0.65, 0.85], [1.0, 0.45, 0.1, 0.0]),
    ("Melee3", [1.0, 0.9, 0.65, 0.85], [1.0, 0.45, 0.1, 0.0]),
    ("Melee4", [1.0, 0.9, 0.65, 0.85], [1.0, 0.45, 0.1, 0.0]),
    ("Melee5", [1.0, 0.9, 0.65, 0.9], [1.0, 0.35, 0.05, 0.0]),
    ("UppercutSlash", [1.0, 0.95, 0.75, 0.95], [1.0, 0.3, 0.05, 0.0]),
]
# Where the ribbon's edge runs, in the right hand's space: from just past the fist to a
# sword's reach (blades point along the hand's forward axis).
TRAIL_BASE = (0, -0.05, 0.2)
TRAIL_TIP = (0, -0.05, 1.1)
TRAIL_SECONDS = 0.2


def trail(name, color, tail):
    hand = MODEL + "/" + rig.path("Hand_R")
    return node(name, components=[{"type": "TrailRenderer", "tip": ref(hand + "/TrailTip", "Transform"),
                                   "base": ref(hand + "/TrailBase", "Transform"), "time": TRAIL_SECONDS,
                                   "color": color, "tailColor": tail, "baseOpacity": 0.2, "additive": True}],
                active=False)


def model():
    kids = [skeleton()]
    kids += [trail(name, color, tail) for name, color, tail in TRAILS]
    for name, pos, rot, scale, shape, mat in EFFECTS:
        kids.append(node(name, pos, rot, scale, [mesh(shape, mat, False)], active=False))
    for name, bone, shape, centre, scale, mat in CUT_PARTS:
        kids.append(node(name, centre, None, scale, [skinned(shape, mat, bone)]))
    for name, bone, offset, shape, scale, mat in VISUALS:
        if not bone:
            kids.append(node(name, offset, None, scale, [mesh(shape, mat, False)], active=False))
    volumes = [volume_ref(i) for i in range(len(SLOTS))]
    return node("Model", components=[
        {"type": "Animator", "controller": "animation/fighter"},
        # The abilities swapped into an armed slot mid-swing: the strike back after a parry,
        # the aerial follow-up and the two kicks of the light chain.
        {"type": "AnimatorCastColliderHelp", "timedGroundBoxCollider": volume_ref(6), "castColliderList": volumes,
         "AOEPos": ref("AOEPos", "Transform"), "TGList": [ref("Telegraphs/" + SLOTS[s][0]) for s in TELEGRAPHS],
         "is2h": False, "kick1Ability": "abilities/kick_1", "kickLaunchAbility": "abilities/kick_launch",
         "cheekyAerial": "abilities/cheeky_aerial", "theCheekiest": "abilities/parry_counter"},
        visual_helper(),
        {"type": "AddForceAnimationHelper", "orientation": ref("", "Transform"), "rb": ref("", "Rigidbody")},
        sound_helper(),
        detachable_handler(),
        {"type": "RagdollHandling", "mainCol": ref("", "CapsuleCollider"),
         "dadTrans": ref(MODEL + "/Hips", "Transform"), "settleTime": 6.0},
    ], children=kids)


def fx_id(name):
    return "prefabs/fx/%s_id" % name


def bone_ref(bone, component="Transform"):
    return ref(MODEL + "/" + rig.path(bone), component)


def visual_helper():
    return {"type": "AnimatorVisualHelper", "immunityVisual": ref(MODEL + "/ImmunityBubble"),
            "swordSlashFx": [ref(MODEL + "/" + n) for n in ("Melee1", "Melee2", "Melee3", "Melee4", "Melee5",
                                                             "UppercutSlash")],
            "groundEffPos": ref("GroundEffPos", "Transform"), "groundCastID": fx_id("ground_cast"),
            "lineCastPos": bone_ref("Hand_L"), "lineCastID": fx_id("line_cast"), "coneCastID": fx_id("cone_cast"),
            "groundSlamID": fx_id("ground_slam"), "jumpGroundSlamID": fx_id("jump_slam"),
            "longCastVisual": ref(MODEL + "/LongCastBeam"), "shieldEndVisualID": fx_id("shield_end"),
            "parryVisual": ref(MODEL + "/ParryFlash"), "footSplashVisualID": fx_id("foot_splash"),
            "leftFootTrans": bone_ref("Ball_L"), "rightFootTrans": bone_ref("Ball_R")}


def sfx(name, n):
    return ["sound_effects/%s_%d" % (name, i) for i in range(1, n + 1)]


def sound_helper():
    return {"type": "AnimatorSoundHelper", "footPos": bone_ref("Ball_R"), "rollSFX": "sound_effects/roll_1",
            "centralPos": bone_ref("Chest"), "swordWooshs": sfx("sword_woosh", 3), "fistWooshs": sfx("fist_woosh", 3)}


# The body parts by index (head, lower body, forearms, lower legs), as the
# handler's authoring step fills them from the naming convention.
def detachable_handler():
    parts = [p for p in CUT_PARTS if p[0] != "Base"]
    pieces = {p[0][1:]: p for p in PIECES}
    return {"type": "DetachableHandler",
            "meshRenderers": [ref(MODEL + "/" + name, "SkinnedMeshRenderer") for name, *_ in parts],
            "bodyPartCopies": [ref(MODEL + "/" + rig.path(pieces[name][1]) + "/S" + name) for name, *_ in parts],
            "cutOffPositions": [bone_ref(bone) for _, bone, *_ in parts],
            "gorePrefabID": fx_id("gore"), "isBloody": True}


# --- hit volumes ---------------------------------------------------------------

# Per slot: (collider, position, rotation, size or radius). Boxes are sized in
# the fighter's space; the fighter faces +z.
SHAPES = [
    ("sphere", (0, 1.0, 0.45), None, 0.85),              # block: the shield in front
    ("box", (0, 1.0, 0.85), None, (1.0, 1.2, 1.0)),      # frontalBox
    ("box", (0, 1.0, 2.3), None, (0.8, 1.0, 4.0)),       # frontalLine
    ("box", (0, 1.0, 4.3), None, (0.8, 1.0, 8.0)),       # frontalLine_Long
    ("box", (0, 1.0, 1.35), (0, 45, 0), (1.8, 1.0, 1.8)),  # frontalCone: a wedge, corner at the fighter
    ("box", (0, 0.4, 0), None, (3.2, 0.8, 3.2)),         # groundBox: a ring around the feet
    ("box", (0, 0.4, 0), None, (3.6, 0.8, 3.6)),         # timedGroundBox
    ("box", (0, 0.4, 0.4), None, (5.5, 0.8, 5.5)),       # groundBox_Large
    ("box", (0, 1.0, 3.3), None, (0.8, 1.0, 6.0)),       # frontalLine_Medium
    ("box", (0, 1.0, 0.75), None, (0.8, 1.0, 0.8)),      # frontalBox_Small
    ("sphere", (0, 1.0, 0.6), None, 1.1),                # parry
    ("box", (0, 1.1, 1.6), None, (0.5, 0.6, 2.8)),       # frontalBox_Spear
    ("box", (0, 1.0, 0.9), None, (2.4, 1.2, 1.2)),       # frontalBox_Wide
    ("box", (0, 1.0, 0.8), None, (0.9, 1.2, 1.0)),       # grab
]


def volume_component(slot):
    return {0: "ShieldCastCollider", 10: "ParryCastCollider", 13: "GrabCastCollider"}.get(slot, "CastCollider")


def volume_ref(slot):
    return ref("HitVolumes/" + SLOTS[slot][0], volume_component(slot))


def hit_volumes():
    kids = []
    for slot, (name, _) in enumerate(SLOTS):
        kind, pos, rot, size = SHAPES[slot]
        collider = "SphereCollider" if kind == "sphere" else "BoxCollider"
        col = {"type": collider, "isTrigger": True}
        col["radius" if kind == "sphere" else "size"] = size
        cc = {"type": volume_component(slot), "myCollider": ref("HitVolumes/" + name, collider)}
        if slot != 0:
            # Every landed hit is announced; the player's hit-stop listens (and ignores hits on the player).
            cc["OnHit"] = HIT_CHANNEL
        children = None
        if slot == 0:
            # Arming does not set the block volume's caster: it is the fighter's own.
            cc["myCaster"] = ref("", "EntityCasting")
            cc["shieldHitIndicators"] = [ref("HitVolumes/Block/ChargeIndicator_%d" % i) for i in range(3)]
            # Any other cast by this fighter drops the raised shield; the listener hears
            # the shared cast channel only while the shield is up (the volume active).
            listener = {"type": "GameObjectEventListener", "Event": CAST_CHANNEL, "Response": [
                {"target": "HitVolumes/Block", "component": "ShieldCastCollider", "method": "OnCast"}]}
            children = [node("ShieldVisual", (0, 0, 0.1), None, (1.5, 1.7, 0.55), [mesh("Sphere", "shield", False)])]
            for i in range(3):
                # Block charges: three small diamonds over the fighter's head.
                children.append(node("ChargeIndicator_%d" % i, (-0.25 + 0.25 * i, 1.35, -0.45), (0, 0, 45),
                                     (0.1, 0.1, 0.04), [mesh("Cube", "charge", False)]))
        components = [col, cc] + ([listener] if slot == 0 else [])
        kids.append(node(name, pos, rot, components=components, children=children, active=False))
    return node("HitVolumes", children=kids)


# The outline is the warning: it shows the whole danger zone the moment the wind-up
# starts, so its size is readable long before the strike; the fill grows inside it
# from the zone's centre and reaches the edge as the volume opens.
EDGE = 0.07


def telegraphs():
    kids = []
    for slot in TELEGRAPHS:
        kind, pos, rot, size = SHAPES[slot]
        sx, _, sz = size
        edges = [("Edge_N", (0, 0, (sz - EDGE) / 2), (sx, 0.02, EDGE)), ("Edge_S", (0, 0, -(sz - EDGE) / 2), (sx, 0.02, EDGE)),
                 ("Edge_E", ((sx - EDGE) / 2, 0, 0), (EDGE, 0.02, sz)), ("Edge_W", (-(sx - EDGE) / 2, 0, 0), (EDGE, 0.02, sz))]
        outline = node("Outline", (pos[0], 0.04, pos[2]), rot, children=[
            node(n, p, None, sc, [mesh("Cube", "telegraph_edge", False)]) for n, p, sc in edges])
        fill = node("Fill", (pos[0], 0.03, pos[2]), rot, components=[{"type": "ScaleTelegraph", "scaleSpeed": 2.5}],
                    children=[node("Shape", scale=(sx, 0.02, sz), components=[mesh("Cube", "telegraph", False)])])
        kids.append(node(SLOTS[slot][0], children=[outline, fill], active=False))
    return node("Telegraphs", children=kids)


def orb_spawns():
    kids = []
    for i, yaw in enumerate((0, -18, 18, -36, 36)):
        kids.append(node("Orb_%d" % i, (0, 1.2, 0.6), (0, yaw, 0)))
    return node("OrbSpawns", children=kids)


def template(mover=None):
    """The fighter; `mover` replaces the enemy's chasing mover (the fleeing variant)."""
    casting = {
        "type": "EntityCasting", "enabled": False, "entityCaster": ref(""), "rangedCollID": ORB_ID,
        "onCast": CAST_CHANNEL,
        "orbSpawnPoses": [ref("OrbSpawns/Orb_%d" % i, "Transform") for i in range(5)], "orbThrowForce": 9.0,
        "castColliders": [volume_ref(i) for i in range(len(SLOTS))],
        "animatorCastColliderHelp": ref(MODEL, "AnimatorCastColliderHelp"),
    }
    components = [
        {"type": "EntityController", "playerEnemyDetector": ref("EnemyDetector"),
         "targetManager": ref("", "PlayerTargetManager")},
        # The player's values and loadout by default; an enemy type names its own.
        # Each role announces its death: the scene's flow listens for the player's, and the
        # player's own detector and the combat room's spawner for an enemy's.
        {"type": "PlayerStats", "enabled": False, "entityData": PLAYER_DATA, "onPlayerDie": PLAYER_DEATH},
        {"type": "AIStats", "enabled": False, "entityData": PLAYER_DATA, "OnEnemyDeath": ENEMY_DEATH},
        {"type": "PlayerMovement", "enabled": False, "entityData": PLAYER_DATA},
        mover or {"type": "AIBasicMovement", "enabled": False, "entityData": PLAYER_DATA},
        # Launches raise the body, not the root: the root stays on the floor.
        # Continuous: stacked knock-backs reach 45 m/s, 0.9 m a step, and would pass
        # through a combat room's 0.3 m barrier and out of the locked room.
        {"type": "Rigidbody", "useGravity": False, "constraints": 112, "collisionDetectionMode": "Continuous"},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.32, "height": 1.8},
        {"type": "EntityBase"},
        casting,
        {"type": "EntityAttackManager", "entityAbilityList": "fighters/player_loadout"},
        {"type": "EntityActionManager"},
        {"type": "EntityPassives"},
        # A launch lifts the body a metre in a quarter second and lets it fall over about half a second.
        {"type": "EntityAirThrowability", "heightController": ref("HeightController", "Transform"),
         "maxHeight": 1.0, "ascentSpeed": 4.0, "descentSpeed": 2.0, "immunityTime": 0.6, "keepInAirTime": 0.4},
        # A quick flash: the rim is dark again after 0.3 s, the flash done after 0.7 s.
        {"type": "EntityEffects", "bloodDecalIDs": [fx_id("blood_decal_%d" % i) for i in (1, 2, 3)],
         "bloodDecalPos": ref("BloodDecalPos", "Transform"), "onHitEffHealthID": fx_id("hit_health"),
         "onHitEffShieldID": fx_id("hit_shield"), "healthHitCol": [1, 0.3, 0.25, 1],
         "shieldHitCol": [0.3, 0.9, 1, 1], "lerpSpeedMultiplier": 30.0},
        # The camera that shakes is the scene's: the rig's "CameraShake" child, set by the scene.
        {"type": "HitEffect", "enabled": False, "stopTime": 0.05, "sloTime": 0.08,
         "scc": ref("HitVolumes/Block", "ShieldCastCollider")},
        {"type": "PlayerTargetManager"},
        # What the player hears; the assembly keeps these on the player and strips them from
        # enemies. A landed hit feeds targeting and the combo (which skip all but enemies) and
        # the hit-stop (which skips hits on the player); a dead enemy leaves the auto-aim list.
        {"type": "GameObjectEventListener", "Event": HIT_CHANNEL, "Response": [
            {"target": "", "component": "PlayerTargetManager", "method": "OnEnemyHit"},
            {"target": "", "component": "HitEffect", "method": "TimeEffect"}]},
        {"type": "GameObjectEventListener", "Event": ENEMY_DEATH, "Response": [
            {"target": "EnemyDetector", "component": "PlayerEnemyManager", "method": "OnEnemyDied"}]},
    ]
    children = [
        node("HeightController", children=[model()]),
        hit_volumes(),
        telegraphs(),
        orb_spawns(),
        node("AOEPos", (0, 0.02, 0)),
        node("GroundEffPos", (0, 0.02, 0.3)),
        node("BloodDecalPos", (0, 0.02, 0)),
        node("AirCollisionDetector", components=[
            {"type": "SphereCollider", "isTrigger": True, "center": [0, 0.9, 0], "radius": 0.6},
            # A flying body that strikes another is a landed hit like any other.
            {"type": "AirCollisionDetector", "OnHit": HIT_CHANNEL}]),
        node("EnemyDetector", components=[{"type": "SphereCollider", "isTrigger": True, "radius": 7.0},
                                          {"type": "PlayerEnemyManager"}]),
    ]
    return {"name": "Fighter", "components": components, "children": children}


ORB_ID = "prefabs/fighter_orb_id"
PLAYER_DATA = "fighters/player"
CAST_CHANNEL = "events/fighter_cast"
HIT_CHANNEL = "events/fighter_hit"
ENEMY_DEATH = "events/enemy_death"
PLAYER_DEATH = "events/player_death"


def orb():
    """The projectile the ranged casts throw, taken from the pool by ORB_ID."""
    return {"name": "FighterOrb", "tag": "Ranged", "components": [
        {"type": "Rigidbody", "mass": 1, "useGravity": False, "collisionDetectionMode": "ContinuousSpeculative"},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.25},
        {"type": "RangedCastCollider", "myCollider": ref("", "SphereCollider"), "rb": ref("", "Rigidbody"),
         "myPoolID": ORB_ID, "OnHit": HIT_CHANNEL},
    ], "children": [node("Mesh", scale=(0.35, 0.35, 0.35), components=[mesh("Sphere", "glow_cyan", False)])]}


def materials():
    def lit(color, rim_power=3.0, gloss=0.4, emission=None):
        props = {"_Color": color, "_RimColor": [0, 0, 0, 1], "_RimPower": rim_power, "_Glossiness": gloss}
        if emission:
            props["_EmissionColor"] = emission
        return {"type": "Material", "shader": "Lit", "properties": props}

    return {
        "fighter_skin": lit([0.86, 0.66, 0.52, 1], gloss=0.25),
        "fighter_dark": lit([0.16, 0.15, 0.2, 1], gloss=0.3),
        "fighter_shield": {"type": "Material", "shader": "Unlit", "properties": {"_Color": [0.3, 0.9, 1.0, 0.28]}},
        "fighter_charge": {"type": "Material", "shader": "Unlit", "properties": {"_Color": [0.35, 0.95, 1.0, 1]}},
        "fighter_glow_cyan": lit([0.3, 0.9, 1.0, 1], emission=[0.2, 0.7, 0.9, 1]),
        "fighter_glow_violet": lit([0.7, 0.35, 1.0, 1], emission=[0.5, 0.2, 0.8, 1]),
        "fighter_glow_amber": lit([1.0, 0.7, 0.2, 1], emission=[0.8, 0.5, 0.1, 1]),
        "fighter_steel": lit([0.72, 0.75, 0.8, 1], gloss=0.85),
        "fighter_wood": lit([0.42, 0.27, 0.15, 1], gloss=0.2),
        "fighter_telegraph_edge": {"type": "Material", "shader": "Unlit", "properties": {"_Color": [1.0, 0.22, 0.08, 0.9]}},
    }


def write(assets):
    jsonout.write(os.path.join(assets, "prefabs", "fighter.json"), template())
    # A component cannot be swapped from a scene, so enemies that back away get their own template.
    flee = {"type": "AIFleeMovement", "enabled": False, "entityData": PLAYER_DATA, "aiDistanceFlee": 5.0}
    jsonout.write(os.path.join(assets, "prefabs", "fighter_flee.json"), template(flee))
    jsonout.write(os.path.join(assets, "prefabs", "fighter_orb.json"), orb())
    jsonout.write(os.path.join(assets, "prefabs", "fighter_orb_id.json"), {"type": "GameObjectSO",
                                                                          "Prefab": "prefabs/fighter_orb"})
    for name, doc in materials().items():
        jsonout.write(os.path.join(assets, "materials", name + ".json"), doc)
