"""The fighter's skeleton: bone names, parents and rest offsets.

Rest rotations are all identity, so every bone's local axes match the
fighter's: x right, y up, z forward. Clip rotations are Euler degrees on those
axes: a negative x turn swings a hanging limb forward, a positive one back.
"""

# (name, parent, local offset from the parent at rest)
BONES = [
    ("Hips", None, (0.0, 0.95, 0.0)),
    ("Spine", "Hips", (0.0, 0.12, 0.0)),
    ("Chest", "Spine", (0.0, 0.22, 0.0)),
    ("Neck", "Chest", (0.0, 0.24, 0.0)),
    ("Head", "Neck", (0.0, 0.08, 0.0)),
    ("Shoulder_R", "Chest", (0.1, 0.18, 0.0)),
    ("UpperArm_R", "Shoulder_R", (0.12, 0.0, 0.0)),
    ("Elbow_R", "UpperArm_R", (0.0, -0.28, 0.0)),
    ("Hand_R", "Elbow_R", (0.0, -0.26, 0.0)),
    ("Shoulder_L", "Chest", (-0.1, 0.18, 0.0)),
    ("UpperArm_L", "Shoulder_L", (-0.12, 0.0, 0.0)),
    ("Elbow_L", "UpperArm_L", (0.0, -0.28, 0.0)),
    ("Hand_L", "Elbow_L", (0.0, -0.26, 0.0)),
    ("UpperLeg_R", "Hips", (0.11, -0.06, 0.0)),
    ("LowerLeg_R", "UpperLeg_R", (0.0, -0.42, 0.0)),
    ("Foot_R", "LowerLeg_R", (0.0, -0.4, 0.0)),
    ("Ball_R", "Foot_R", (0.0, -0.04, 0.13)),
    ("UpperLeg_L", "Hips", (-0.11, -0.06, 0.0)),
    ("LowerLeg_L", "UpperLeg_L", (0.0, -0.42, 0.0)),
    ("Foot_L", "LowerLeg_L", (0.0, -0.4, 0.0)),
    ("Ball_L", "Foot_L", (0.0, -0.04, 0.13)),
]

PARENT = {name: parent for name, parent, _ in BONES}
OFFSET = {name: offset for name, _, offset in BONES}


def path(bone):
    """Path of a bone below the animated model, e.g. "Hips/Spine/Chest"."""
    parts = []
    while bone:
        parts.append(bone)
        bone = PARENT[bone]
    return "/".join(reversed(parts))


def rest_position(bone):
    """Position of a bone in the model's space at rest."""
    x = y = z = 0.0
    while bone:
        ox, oy, oz = OFFSET[bone]
        x, y, z = x + ox, y + oy, z + oz
        bone = PARENT[bone]
    return (x, y, z)


def children(bone):
    return [name for name, parent, _ in BONES if parent == bone]
