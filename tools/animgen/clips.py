"""The fighter's clips: poses per bone and the beats of every move.

A pose names only what differs from the guard stance. "pos" moves the hips
relative to their rest height (crouch, jump). Attack clips have three beats:
wind-up (the body coils, enemies show the telegraph), strike (the slot opens),
recovery (the slot closes, then the state returns to locomotion).
"""

import rig
from slots import SLOT_OF, TELEGRAPH_OF_SLOT

GUARD = {
    "Hips": (0, 20, 0),
    "Spine": (8, 0, 0),
    "Chest": (4, -10, 0),
    "Neck": (0, 0, 0),
    "Head": (-8, -10, 0),
    "Shoulder_R": (0, 0, 0),
    "UpperArm_R": (-35, 0, 18),
    "Elbow_R": (-110, 0, 0),
    "Hand_R": (0, 0, 0),
    "Shoulder_L": (0, 0, 0),
    "UpperArm_L": (-50, 0, -15),
    "Elbow_L": (-105, 0, 0),
    "Hand_L": (0, 0, 0),
    "UpperLeg_R": (14, 0, 8),
    "LowerLeg_R": (18, 0, 0),
    "Foot_R": (-20, 0, 0),
    "Ball_R": (0, 0, 0),
    "UpperLeg_L": (-22, 0, -6),
    "LowerLeg_L": (22, 0, 0),
    "Foot_L": (0, 0, 0),
    "Ball_L": (0, 0, 0),
    "pos": (0, -0.04, 0),
}


def pose(base=GUARD, **bones):
    p = dict(base)
    p.update(bones)
    return p


def arms(ur, er, ul, el, base=GUARD, **more):
    return pose(base, UpperArm_R=ur, Elbow_R=er, UpperArm_L=ul, Elbow_L=el, **more)


# Legs planted square, knees bent: casts and slams.
SQUARE = pose(Hips=(0, 0, 0), Chest=(4, 0, 0), Head=(-8, 0, 0), UpperLeg_R=(-20, 0, 10), LowerLeg_R=(35, 0, 0),
              Foot_R=(-15, 0, 0), UpperLeg_L=(-20, 0, -10), LowerLeg_L=(35, 0, 0), Foot_L=(-15, 0, 0),
              pos=(0, -0.08, 0))
LUNGE = pose(SQUARE, UpperLeg_L=(-50, 0, -8), LowerLeg_L=(50, 0, 0), Foot_L=(0, 0, 0), UpperLeg_R=(30, 0, 8),
             LowerLeg_R=(10, 0, 0), Foot_R=(-30, 0, 0), pos=(0, -0.12, 0.05))
CROUCH = pose(SQUARE, UpperLeg_R=(-70, 0, 12), LowerLeg_R=(110, 0, 0), Foot_R=(-40, 0, 0), UpperLeg_L=(-70, 0, -12),
              LowerLeg_L=(110, 0, 0), Foot_L=(-40, 0, 0), Spine=(35, 0, 0), pos=(0, -0.36, 0))
ARMS_UP = dict(UpperArm_R=(-170, 0, 15), Elbow_R=(-30, 0, 0), UpperArm_L=(-170, 0, -15), Elbow_L=(-30, 0, 0))
ARMS_FORWARD = dict(UpperArm_R=(-88, 0, 6), Elbow_R=(-4, 0, 0), UpperArm_L=(-88, 0, -6), Elbow_L=(-4, 0, 0))
ARMS_BACK = dict(UpperArm_R=(30, 0, 25), Elbow_R=(-95, 0, 0), UpperArm_L=(30, 0, -25), Elbow_L=(-95, 0, 0))
BLOCK = pose(pose(SQUARE, Hips=(0, 10, 0)), UpperArm_R=(-85, 0, -12), Elbow_R=(-115, 0, 0), UpperArm_L=(-85, 0, 12),
             Elbow_L=(-115, 0, 0), Spine=(14, 0, 0), Head=(8, 0, 0))
LYING_BACK = pose(Hips=(-85, 0, 0), Spine=(-5, 0, 0), Chest=(0, 0, 0), Head=(10, 15, 0), UpperArm_R=(-10, 0, 70),
                  Elbow_R=(-20, 0, 0), UpperArm_L=(-10, 0, -60), Elbow_L=(-30, 0, 0), UpperLeg_R=(-10, 0, 12),
                  LowerLeg_R=(20, 0, 0), UpperLeg_L=(-30, 0, -10), LowerLeg_L=(50, 0, 0), pos=(0, -0.78, -0.1))
LYING_FRONT = pose(LYING_BACK, Hips=(85, 0, 0), Head=(-20, -20, 0), UpperArm_R=(-140, 0, 40), UpperArm_L=(-150, 0, -40),
                   pos=(0, -0.8, 0.1))
TUCK = pose(SQUARE, Spine=(45, 0, 0), Chest=(20, 0, 0), Head=(30, 0, 0), UpperArm_R=(-60, 0, 10), Elbow_R=(-120, 0, 0),
            UpperArm_L=(-60, 0, -10), Elbow_L=(-120, 0, 0), UpperLeg_R=(-115, 0, 5), LowerLeg_R=(130, 0, 0),
            UpperLeg_L=(-115, 0, -5), LowerLeg_L=(130, 0, 0))
AIRBORNE = pose(Hips=(-25, 0, 0), Spine=(-15, 0, 0), Chest=(-10, 0, 0), Head=(-25, 0, 0), UpperArm_R=(-40, 0, 70),
                Elbow_R=(-30, 0, 0), UpperArm_L=(-30, 0, -75), Elbow_L=(-40, 0, 0), UpperLeg_R=(-45, 0, 10),
                LowerLeg_R=(70, 0, 0), UpperLeg_L=(-20, 0, -10), LowerLeg_L=(40, 0, 0), pos=(0, 0, 0))


class Clip:
    def __init__(self, name, length, loop=False):
        self.name, self.length, self.loop = name, length, loop
        self.keys = []  # (time, pose)
        self.events = []  # (time, function, arg)

    def key(self, time, p):
        self.keys.append((time, p))
        return self

    def event(self, time, function, arg=None):
        self.events.append((time, function, arg))
        return self

    def doc(self):
        keys = sorted(self.keys, key=lambda k: k[0])
        curves = []
        for bone in GUARD:
            if bone == "pos":
                continue
            rot = [[t, *p.get(bone, GUARD[bone])] for t, p in keys]
            curve = {"path": rig.path(bone), "rotation": rot}
            if bone == "Hips":
                rest = rig.OFFSET["Hips"]
                curve["position"] = [[t, *(r + d for r, d in zip(rest, p.get("pos", GUARD["pos"])))] for t, p in keys]
            curves.append(curve)
        events = []
        for t, fn, arg in sorted(self.events, key=lambda e: e[0]):
            e = {"time": t, "function": fn}
            if arg is not None:
                e["arg"] = arg
            events.append(e)
        d = {"type": "AnimationClip", "length": self.length, "loop": self.loop, "curves": curves}
        if events:
            d["events"] = events
        return d


def attack(name, cast, opens, closes, length, windup, strike, follow=None, telegraph=True, extra=()):
    """Guard, wind-up, strike at `opens`, follow-through until `closes`, back to guard."""
    slot = SLOT_OF[cast]
    c = Clip(name, length)
    c.key(0, GUARD).key(max(0.03, opens * 0.7), windup).key(opens + 0.03, strike)
    c.key(closes, follow or strike).key(length, GUARD)
    if telegraph and slot in TELEGRAPH_OF_SLOT:
        c.event(0, "OpenTGmitIndex", TELEGRAPH_OF_SLOT[slot])
        c.event(opens, "CloseTGmitIndex", TELEGRAPH_OF_SLOT[slot])
    c.event(opens, "OpenCollidermitIndex", slot)
    c.event(closes, "CloseCollidermitIndex", slot)
    for e in extra:
        c.event(*e)
    c.slot, c.opens, c.closes = slot, opens, closes
    return c


def build():
    """Every clip, keyed by state name (the reaction twins get their own clips)."""
    clips = {}

    def add(c):
        clips[c.name] = c
        return c

    # --- locomotion ---
    idle = add(Clip("Idle", 1.6, loop=True))
    idle.key(0, GUARD).key(0.8, pose(Spine=(11, 0, 0), Head=(-10, -10, 0), pos=(0, -0.055, 0))).key(1.6, GUARD)
    for name, length, stride, lean, bob in (("Walk", 0.9, 22, 10, 0.02), ("Run", 0.6, 40, 18, 0.045)):
        c = add(Clip(name, length, loop=True))
        q = length / 4
        for i in range(5):
            s = stride if i % 4 == 0 else (-stride if i % 4 == 2 else 0)
            up = bob if i % 2 else -bob * 0.5
            c.key(i * q, pose(
                Hips=(0, 8 * (s / stride if stride else 0), 0), Spine=(lean, 0, 0), Chest=(0, -8 * s / stride, 0),
                Head=(-lean, 0, 0),
                UpperLeg_L=(-s, 0, -4), LowerLeg_L=(25 + (35 if s < 0 else 5) * abs(s) / stride, 0, 0), Foot_L=(-10, 0, 0),
                UpperLeg_R=(s, 0, 4), LowerLeg_R=(25 + (35 if s > 0 else 5) * abs(s) / stride, 0, 0), Foot_R=(-10, 0, 0),
                UpperArm_R=(-40 - s * 0.8, 0, 14), Elbow_R=(-95, 0, 0), UpperArm_L=(-40 + s * 0.8, 0, -14),
                Elbow_L=(-95, 0, 0), pos=(0, up, 0)))

    # --- the light chain: snappy, the next press chains out of the recovery ---
    jab_r = (arms((-30, 0, 25), (-125, 0, 0), (-50, 0, -15), (-105, 0, 0), Chest=(4, 12, 0)),
             arms((-88, 0, 4), (-6, 0, 0), (-45, 0, -20), (-110, 0, 0), Chest=(6, -38, 0), Spine=(10, -10, 0)))
    jab_l = (arms((-35, 0, 18), (-110, 0, 0), (-40, 0, -28), (-125, 0, 0), Chest=(4, -28, 0)),
             arms((-40, 0, 22), (-115, 0, 0), (-88, 0, -4), (-6, 0, 0), Chest=(6, 22, 0), Spine=(10, 10, 0)))
    hook_r = (arms((-25, 0, 55), (-95, 0, 0), (-55, 0, -15), (-110, 0, 0), Chest=(2, 30, 0), pos=(0, -0.08, 0)),
              arms((-80, 0, 35), (-75, 0, 0), (-50, 0, -15), (-110, 0, 0), Chest=(8, -45, 0), Spine=(12, -12, 0)))
    kick_r = (pose(UpperLeg_R=(-80, 0, 4), LowerLeg_R=(100, 0, 0), UpperLeg_L=(-5, 0, -6), LowerLeg_L=(8, 0, 0),
                   Hips=(0, 5, 0), Spine=(-2, 0, 0)),
              pose(UpperLeg_R=(-95, 0, 2), LowerLeg_R=(4, 0, 0), Foot_R=(30, 0, 0), UpperLeg_L=(-2, 0, -6),
                   LowerLeg_L=(6, 0, 0), Hips=(0, 0, 0), Spine=(-18, 0, 0), Chest=(-4, 0, 0), pos=(0, 0, 0)))
    kick_l = (pose(UpperLeg_L=(-80, 0, -20), LowerLeg_L=(100, 0, 0), UpperLeg_R=(-5, 0, 6), LowerLeg_R=(8, 0, 0),
                   Hips=(0, 50, 0), Spine=(-2, 0, 0)),
              pose(UpperLeg_L=(-90, 0, -35), LowerLeg_L=(6, 0, 0), UpperLeg_R=(-2, 0, 8), LowerLeg_R=(6, 0, 0),
                   Hips=(0, -30, -10), Spine=(-10, 0, 8), Chest=(0, 20, 0), pos=(0, 0, 0)))
    cross = (arms((-20, 0, 30), (-130, 0, 0), (-60, 0, -15), (-100, 0, 0), Chest=(0, 25, 0)),
             arms((-90, 0, 0), (-4, 0, 0), (-30, 0, -25), (-120, 0, 0), base=LUNGE, Chest=(8, -40, 0),
                  Hips=(0, 10, 0)))
    haymaker = (arms((-150, 0, 45), (-90, 0, 0), (-40, 0, -20), (-110, 0, 0), Chest=(-10, 32, 0), Spine=(-8, 0, 0)),
                arms((-60, 0, 8), (-10, 0, 0), (-45, 0, -20), (-110, 0, 0), base=LUNGE, Chest=(25, -42, 0),
                     Spine=(16, 0, 0)))
    chain = [("Melee_1", jab_r, 0.1, 0.24, 0.45), ("Melee_2", jab_l, 0.1, 0.24, 0.45),
             ("Melee_3", hook_r, 0.12, 0.27, 0.5), ("Melee_4", kick_r, 0.14, 0.3, 0.55),
             ("Melee_5", kick_l, 0.14, 0.3, 0.55), ("Melee_6", cross, 0.12, 0.27, 0.5),
             ("Melee_7", haymaker, 0.15, 0.32, 0.65)]
    for name, (w, s), o, cl, ln in chain:
        add(attack(name, "frontalBox", o, cl, ln, w, s))

    # --- the heavy chain ---
    upper = (arms((25, 0, 15), (-70, 0, 0), (-55, 0, -15), (-110, 0, 0), base=CROUCH, Spine=(22, 0, 0),
                  pos=(0, -0.2, 0)),
             arms((-168, 0, 5), (-25, 0, 0), (-40, 0, -20), (-100, 0, 0), base=SQUARE, Spine=(-15, 0, 0),
                  Chest=(-6, -30, 0), UpperLeg_R=(0, 0, 8), LowerLeg_R=(5, 0, 0), UpperLeg_L=(-5, 0, -8),
                  LowerLeg_L=(5, 0, 0), pos=(0, 0.06, 0)))
    smash = (pose(SQUARE, Spine=(-15, 0, 0), Head=(-15, 0, 0), **ARMS_UP),
             pose(CROUCH, Spine=(40, 0, 0), UpperArm_R=(-50, 0, 5), Elbow_R=(-10, 0, 0), UpperArm_L=(-50, 0, -5),
                  Elbow_L=(-10, 0, 0)))
    upper_l = (arms((-35, 0, 18), (-110, 0, 0), (25, 0, -15), (-70, 0, 0), base=CROUCH, Spine=(22, 0, 0),
                    pos=(0, -0.2, 0)),
               arms((-40, 0, 20), (-100, 0, 0), (-168, 0, -5), (-25, 0, 0), base=SQUARE, Spine=(-15, 0, 0),
                    Chest=(-6, 30, 0), pos=(0, 0.06, 0)))
    knee = (arms((-100, 0, 20), (-40, 0, 0), (-100, 0, -20), (-40, 0, 0), Spine=(5, 0, 0)),
            arms((-60, 0, 15), (-70, 0, 0), (-60, 0, -15), (-70, 0, 0), Spine=(18, 0, 0), Hips=(0, 0, 0),
                 UpperLeg_R=(-105, 0, 0), LowerLeg_R=(115, 0, 0), UpperLeg_L=(5, 0, -6), LowerLeg_L=(5, 0, 0),
                 pos=(0, 0.02, 0)))
    shove = (pose(SQUARE, Spine=(-8, 0, 0), **ARMS_BACK), pose(LUNGE, Spine=(14, 0, 0), **ARMS_FORWARD))
    hammer = (pose(SQUARE, Spine=(-18, 0, 0), pos=(0, 0.25, 0), UpperLeg_R=(-40, 0, 10), LowerLeg_R=(60, 0, 0),
                   UpperLeg_L=(-40, 0, -10), LowerLeg_L=(60, 0, 0), **ARMS_UP),
              pose(CROUCH, Spine=(45, 0, 0), UpperArm_R=(-45, 0, 5), Elbow_R=(-5, 0, 0), UpperArm_L=(-45, 0, -5),
                   Elbow_L=(-5, 0, 0)))
    heavy = [("UpperCut", upper, 0.14, 0.3, 0.6), ("Heavy_1", smash, 0.18, 0.34, 0.7),
             ("Heavy_2", upper_l, 0.14, 0.3, 0.6), ("Heavy_3", knee, 0.16, 0.32, 0.65),
             ("Heavy_4", shove, 0.18, 0.34, 0.7), ("Heavy_5", hammer, 0.22, 0.4, 0.85)]
    for name, (w, s), o, cl, ln in heavy:
        add(attack(name, "frontalBox_Wide", o, cl, ln, w, s))

    # --- enemy swings: an obvious wind-up with the telegraph on the floor ---
    slash = (arms((-150, 0, 70), (-40, 0, 0), (-50, 0, -15), (-100, 0, 0), Chest=(-4, 42, 0), Spine=(-6, 0, 0)),
             arms((-55, 0, -25), (-10, 0, 0), (-40, 0, -25), (-100, 0, 0), base=LUNGE, Chest=(15, -45, 0),
                  Spine=(15, 0, 0)))
    add(attack("Slash", "frontalBox", 0.45, 0.62, 1.0, *slash))
    add(attack("Punch", "frontalBox", 0.42, 0.58, 0.95, *haymaker))
    add(attack("Kick", "frontalBox_Small", 0.4, 0.55, 0.9, *kick_r))
    spear = (arms((20, 0, 20), (-100, 0, 0), (-30, 0, -30), (-90, 0, 0), Chest=(0, 30, 0), Spine=(-5, 0, 0)),
             arms((-85, 0, 0), (-2, 0, 0), (-80, 0, -20), (-30, 0, 0), base=LUNGE, Chest=(6, -20, 0)))
    add(attack("SpearThrust", "frontalBox_Spear", 0.38, 0.54, 0.88, *spear))
    # The enemies' uppercut: the player's launcher with a wind-up one can read and dodge.
    add(attack("RisingCut", "frontalBox_Wide", 0.4, 0.56, 0.9, *upper))

    # --- casts ---
    push = (pose(SQUARE, Spine=(-10, 0, 0), **ARMS_BACK), pose(LUNGE, Spine=(12, 0, 0), **ARMS_FORWARD))
    add(attack("LineCast", "frontalLine", 0.35, 0.5, 0.8, *push))
    add(attack("MediumLineCast", "frontalLine_Medium", 0.38, 0.55, 0.85, *push))
    add(attack("LongCast", "frontalLine_Long", 0.4, 0.75, 1.05, *push))
    cone = (arms((-60, 0, -35), (-100, 0, 0), (-60, 0, 35), (-100, 0, 0), base=SQUARE, Spine=(5, 0, 0)),
            arms((-80, 0, 50), (-5, 0, 0), (-80, 0, -50), (-5, 0, 0), base=LUNGE, Spine=(10, 0, 0)))
    add(attack("ConeCast", "frontalCone", 0.35, 0.5, 0.8, *cone))
    jump = (pose(SQUARE, pos=(0, 0.18, 0), Spine=(-10, 0, 0), **ARMS_UP), smash[1])
    add(attack("GroundSlam", "groundBox", 0.45, 0.6, 1.0, *jump))
    js = attack("JumpSlam", "groundBox_Large", 0.62, 0.78, 1.25, *jump)
    js.keys.insert(1, (0.18, pose(CROUCH, Spine=(20, 0, 0), **ARMS_BACK)))
    js.keys.append((0.45, pose(TUCK, pos=(0, 0.75, 0), **ARMS_UP)))
    js.keys = [k for k in js.keys if k[0] != max(0.03, 0.62 * 0.7)]
    add(js)

    # The timed ground box: immunity first, the burst when it ends.
    kneel = pose(CROUCH, Spine=(45, 0, 0), UpperArm_R=(-45, 0, 5), Elbow_R=(0, 0, 0), UpperLeg_R=(10, 0, 10),
                 LowerLeg_R=(105, 0, 0))
    for name, opens, length, wind, strike in (
            ("GroundCast", 0.3, 1.0, pose(SQUARE, UpperArm_R=(-172, 0, 8), Elbow_R=(-10, 0, 0)), kneel),
            ("TEI", 0.25, 0.9, arms((-80, 0, -40), (-120, 0, 0), (-80, 0, 40), (-120, 0, 0), base=SQUARE),
             pose(SQUARE, Spine=(-12, 0, 0), Head=(-20, 0, 0), UpperArm_R=(-20, 0, 110), Elbow_R=(0, 0, 0),
                  UpperArm_L=(-20, 0, -110), Elbow_L=(0, 0, 0)))):
        c = Clip(name, length)
        c.key(0, GUARD).key(opens * 0.7, wind).key(opens + 0.05, strike).key(length * 0.8, strike).key(length, GUARD)
        tg = TELEGRAPH_OF_SLOT[SLOT_OF["timedGroundBox"]]
        c.event(0, "OpenTGmitIndex", tg).event(opens, "IlvunerabilityEffect").event(length, "CloseTGmitIndex", tg)
        c.slot, c.opens, c.closes = SLOT_OF["timedGroundBox"], opens, length
        add(c)

    # Projectiles leave from the spawn points at the release.
    throw = (arms((-130, 0, 60), (-100, 0, 0), (-60, 0, -20), (-90, 0, 0), Chest=(-5, 40, 0)),
             arms((-95, 0, 5), (-5, 0, 0), (-40, 0, -25), (-100, 0, 0), base=LUNGE, Chest=(10, -30, 0)))
    for name, release, length, event, arg, (w, s) in (
            ("Ranged1", 0.38, 0.8, "Ranged_One", None, throw),
            ("Ranged2", 0.4, 0.85, "Ranged_Number", 3, push),
            ("Ranged3", 0.45, 1.0, "Ranged_Number", 5, cone)):
        c = Clip(name, length)
        c.key(0, GUARD).key(release * 0.7, w).key(release + 0.04, s).key(release + 0.2, s).key(length, GUARD)
        c.event(release, event, arg)
        c.slot, c.opens, c.closes = None, release, release + 0.2
        add(c)

    # --- defence ---
    add(attack("Parry", "parry", 0.06, 0.36, 0.55,
               arms((-45, 0, 18), (-110, 0, 0), (-70, 0, -35), (-110, 0, 0), Chest=(2, 20, 0)),
               arms((-40, 0, 18), (-110, 0, 0), (-95, 0, -25), (-95, 0, 0), Chest=(0, 30, 0), Spine=(-5, 0, 0)),
               telegraph=False))
    # The counter after a successful parry: the parry has put its counter-attack into slot 1.
    add(attack("ParryReact", "frontalBox", 0.1, 0.26, 0.5, pose(Chest=(0, 30, 0)), cross[1], telegraph=False))
    hold = add(Clip("Block_Hold", 1.2, loop=True))
    hold.key(0, BLOCK).key(0.6, pose(BLOCK, Spine=(16, 0, 0), pos=(0, -0.1, 0))).key(1.2, BLOCK)
    for name, twist in (("BlockReact", 12), ("BlockReact_Alt", -12)):
        c = add(Clip(name, 0.3))
        c.key(0, BLOCK).key(0.08, pose(BLOCK, Spine=(-6, 0, 0), Chest=(-4, twist, 0), pos=(0, -0.06, -0.08)))
        c.key(0.3, BLOCK)
    dodge = add(Clip("Dodge", 0.45))
    for i, t in enumerate((0, 0.09, 0.18, 0.27, 0.36)):
        dip = (0, -0.35, -0.5, -0.35, -0.1)[i]
        dodge.key(t, pose(TUCK if 0 < i < 4 else SQUARE, Hips=(90 * i, 0, 0), pos=(0, dip, 0)))
    dodge.key(0.45, GUARD)
    buff = add(Clip("Buff", 0.8))
    flex = pose(SQUARE, Spine=(-8, 0, 0), Head=(-15, 0, 0), UpperArm_R=(0, 0, 90), Elbow_R=(0, 0, 95),
                UpperArm_L=(0, 0, -90), Elbow_L=(0, 0, -95))
    buff.key(0, GUARD).key(0.2, flex).key(0.6, flex).key(0.8, GUARD)

    # --- grab ---
    reach = (arms((-40, 0, 30), (-90, 0, 0), (-40, 0, -30), (-90, 0, 0), base=SQUARE),
             arms((-88, 0, 14), (-20, 0, 0), (-88, 0, -14), (-20, 0, 0), base=LUNGE, Spine=(18, 0, 0)))
    add(attack("Grab", "grab", 0.22, 0.42, 0.7, *reach, telegraph=False))
    still = add(Clip("Grab_Still", 1.0, loop=True))
    holding = arms((-75, 0, 18), (-60, 0, 0), (-75, 0, -18), (-60, 0, 0), base=SQUARE, Spine=(10, 0, 0))
    still.key(0, holding).key(0.5, pose(holding, Spine=(14, 0, 0))).key(1.0, holding)
    held = add(Clip("Grabbed", 0.8, loop=True))
    limp = arms((-10, 0, 20), (-20, 0, 0), (-10, 0, -20), (-20, 0, 0), Spine=(-15, 0, 0), Head=(-25, 0, 0),
                UpperLeg_R=(-10, 0, 5), LowerLeg_R=(30, 0, 0), UpperLeg_L=(-10, 0, -5), LowerLeg_L=(30, 0, 0))
    held.key(0, limp).key(0.4, pose(limp, Head=(-20, 10, 0))).key(0.8, limp)
    for name, side in (("Grab_Attack", 1), ("Grab_Attack_Alt", -1)):
        c = add(Clip(name, 0.45))
        if side > 0:
            blow = arms((-90, 0, 60), (-130, 0, 0), (-75, 0, -18), (-60, 0, 0), base=holding, Chest=(8, -30, 0))
        else:
            blow = arms((-75, 0, 18), (-60, 0, 0), (-90, 0, -60), (-130, 0, 0), base=holding, Chest=(8, 30, 0))
        c.key(0, holding).key(0.12, blow).key(0.25, blow).key(0.45, holding)

    # --- reactions, each with its twin ---
    for name, chest, head in (("OnHit", (-12, 18, 0), (-22, 10, 0)), ("OnHit_Alt", (-8, -26, 0), (-12, -22, 0))):
        c = add(Clip(name, 0.4))
        recoil = arms((-20, 0, 35), (-40, 0, 0), (-25, 0, -35), (-45, 0, 0), Spine=(-20, 0, 0), Chest=chest,
                      Head=head, pos=(0, -0.06, -0.06))
        c.key(0, GUARD).key(0.07, recoil).key(0.2, recoil).key(0.4, GUARD)
    for name, lying in (("OnDeath", LYING_BACK), ("OnDeath_Alt", LYING_FRONT)):
        c = add(Clip(name, 0.9))
        hx = lying["Hips"][0]
        c.key(0, GUARD).key(0.3, pose(GUARD, Hips=(hx * 0.35, 10, 0), Spine=(-10 if hx < 0 else 20, 0, 0),
                                      pos=(0, -0.25, 0))).key(0.7, lying).key(0.9, lying)
    for name, arm in (("InAir", (-40, 0, 70)), ("InAir_Alt", (-120, 0, 40))):
        c = add(Clip(name, 0.6, loop=True))
        a = pose(AIRBORNE, UpperArm_R=arm)
        c.key(0, a).key(0.3, pose(a, Spine=(-22, 0, 0), Hips=(-30, 0, 0))).key(0.6, a)
    for name, twist in (("KeepInAir", 20), ("KeepInAir_Alt", -20)):
        c = add(Clip(name, 0.3))
        jolt = pose(AIRBORNE, Spine=(-30, 0, 0), Chest=(-10, twist, 0), Head=(-30, 0, 0))
        c.key(0, jolt).key(0.1, pose(jolt, Hips=(-35, 0, 0))).key(0.3, AIRBORNE)
    getup = add(Clip("GetUp", 0.7))
    kneel_up = pose(LYING_BACK, Hips=(-10, 0, 0), Spine=(25, 0, 0), Head=(-10, 0, 0), UpperLeg_L=(-90, 0, -8),
                    LowerLeg_L=(90, 0, 0), UpperLeg_R=(0, 0, 8), LowerLeg_R=(100, 0, 0), UpperArm_R=(-30, 0, 20),
                    Elbow_R=(-40, 0, 0), UpperArm_L=(-60, 0, -10), Elbow_L=(-40, 0, 0), pos=(0, -0.42, 0))
    getup.key(0, LYING_BACK).key(0.35, kneel_up).key(0.7, GUARD)
    settle = add(Clip("GetUpRecover", 0.3))
    settle.key(0, GUARD).key(0.15, pose(Spine=(14, 0, 0), pos=(0, -0.07, 0))).key(0.3, GUARD)
    return clips


# Sound and effect events, by state: (beat, method, argument). A beat is "open",
# "close" or seconds. They go to AnimatorSoundHelper and AnimatorVisualHelper.
_WOOSH = [("open", "PlayMeleeWoosh", None)]
PRESENTATION = {name: _WOOSH for name in ["Melee_%d" % i for i in range(1, 8)] + ["UpperCut"] +
                ["Heavy_%d" % i for i in range(1, 6)] + ["Slash", "Punch", "Kick", "SpearThrust", "RisingCut", "Grab"]}
PRESENTATION.update({
    "LineCast": [("open", "DoLineCastFX", None), ("open", "PlayMeleeWoosh", None)],
    "MediumLineCast": [("open", "DoLineCastFX", None), ("open", "PlayMeleeWoosh", None)],
    "LongCast": [("open", "DoLongCastVisual", 1), ("close", "DoLongCastVisual", 0)],
    "ConeCast": [("open", "DoConeCastFX", None), ("open", "PlayMeleeWoosh", None)],
    "GroundSlam": [("open", "DoGroundSlamFX", None), ("open", "PlayGSExplosion", None)],
    "JumpSlam": [("open", "DoJumpGroundSlamFX", None), ("open", "PlayGSExplosion", None)],
    "Ranged1": [("open", "PlayRangedWoosh", None)],
    "Ranged2": [("open", "PlayRangedWoosh", None)],
    "Ranged3": [("open", "PlayRangedWoosh", None)],
    "Parry": [(0, "PlayParryStartUp", None), ("open", "DoParryVisual", None)],
    "Dodge": [(0, "PlayRoll", None)],
    "GetUp": [(0, "PlayLand", None)],
    "TEI": [(0, "DoShowHide", 1.2)],
})
# Slash trails: the light chain's five swings and the uppercut (trail 5).
for _i in range(1, 6):
    PRESENTATION["Melee_%d" % _i] = _WOOSH + [("open", "OpenSlashFxWithIndex", _i - 1),
                                              ("close", "CloseSlashFxWithIndex", _i - 1)]
PRESENTATION["UpperCut"] = _WOOSH + [("open", "OpenSlashFxWithIndex", 5), ("close", "CloseSlashFxWithIndex", 5)]


def add_presentation(clips):
    for name, events in PRESENTATION.items():
        c = clips[name]
        for beat, fn, arg in events:
            t = {"open": getattr(c, "opens", 0), "close": getattr(c, "closes", c.length)}.get(beat, beat)
            c.event(t, fn, arg)
    # Footsteps as each foot comes down.
    for name in ("Walk", "Run"):
        c = clips[name]
        c.event(0, "PlayFootStep").event(c.length / 2, "PlayFootStep")
    # Dust kicks up under each foot of the run.
    run = clips["Run"]
    run.event(0, "RightFootSplash").event(run.length / 2, "LeftFootSplash")
