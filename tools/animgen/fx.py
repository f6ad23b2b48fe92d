"""Pooled effects of the fighters: hit bursts, gore, blood decals (and the splat
masks they are cut from), splashes, cast effects and the audio-source object the
sound manager plays effects on.

Each effect is a prefab under prefabs/fx/ with a GameObjectSO pool key beside
it (prefabs/fx/<name>_id). A scene's ObjectPooler needs a pool for each
prefab in POOLS.
"""

import os

import jsonout
from fighter import node


def particles(**settings):
    c = {"type": "ParticleSystem"}
    c.update(settings)
    return c


# (name, components, children)
EFFECTS = {
    # Health hit: a red-white spray from the chest.
    "hit_health": [particles(duration=0.3, startLifetime=0.45, startSpeed=4.5, startSize=0.12, burstCount=26,
                             startColor=[1, 0.9, 0.85, 1], endColor=[0.8, 0.05, 0.02, 0], gravityModifier=0.6,
                             additive=False, shapeRadius=0.08)],
    # Shield hit: a cyan spark shower facing back along the blow.
    "hit_shield": [particles(duration=0.3, startLifetime=0.35, startSpeed=5.5, startSize=0.1, burstCount=30,
                             startColor=[0.6, 1, 1, 1], endColor=[0.2, 0.7, 1, 0], gravityModifier=0.2,
                             shapeAngle=45)],
    # Gore at a cut: a dark red gush that falls.
    "gore": [particles(duration=0.5, startLifetime=0.8, startSpeed=3.5, startSize=0.14, burstCount=40,
                       startColor=[0.7, 0.02, 0.02, 1], endColor=[0.35, 0.0, 0.0, 0], gravityModifier=1.2,
                       additive=False, shapeRadius=0.05)],
    "foot_splash": [particles(duration=0.2, startLifetime=0.4, startSpeed=1.2, startSize=0.09, burstCount=10,
                              startColor=[0.8, 0.75, 0.65, 0.8], endColor=[0.6, 0.55, 0.5, 0], gravityModifier=0.3,
                              additive=False, shapeAngle=60)],
    "ground_cast": [particles(duration=0.8, startLifetime=0.9, startSpeed=2.5, startSize=0.22, burstCount=60,
                              startColor=[0.5, 1, 0.4, 1], endColor=[0.1, 0.6, 0.2, 0], gravityModifier=-0.2,
                              shapeRadius=1.4, shapeAngle=20)],
    "line_cast": [particles(duration=0.3, startLifetime=0.5, startSpeed=9, startSize=0.18, burstCount=40,
                            startColor=[0.5, 0.95, 1, 1], endColor=[0.1, 0.4, 1, 0], gravityModifier=0,
                            shapeAngle=6)],
    "cone_cast": [particles(duration=0.3, startLifetime=0.45, startSpeed=6, startSize=0.2, burstCount=50,
                            startColor=[0.85, 0.5, 1, 1], endColor=[0.4, 0.1, 0.8, 0], gravityModifier=0,
                            shapeAngle=35)],
    "ground_slam": [particles(duration=0.4, startLifetime=0.7, startSpeed=5, startSize=0.25, burstCount=70,
                              startColor=[1, 0.8, 0.4, 1], endColor=[0.6, 0.3, 0.1, 0], gravityModifier=0.8,
                              additive=False, shapeRadius=0.6, shapeAngle=80)],
    "jump_slam": [particles(duration=0.5, startLifetime=0.9, startSpeed=7, startSize=0.3, burstCount=110,
                            startColor=[1, 0.7, 0.3, 1], endColor=[0.7, 0.2, 0.05, 0], gravityModifier=0.8,
                            additive=False, shapeRadius=1.0, shapeAngle=80)],
    "shield_end": [particles(duration=0.3, startLifetime=0.6, startSpeed=4, startSize=0.16, burstCount=50,
                             startColor=[1, 0.9, 0.5, 1], endColor=[1, 0.6, 0.1, 0], gravityModifier=0,
                             shapeRadius=0.6)],
}

FORWARD_SPRAYS = ("line_cast", "cone_cast")

# Blood on the floor: each template stamps a mark into the renderer's decal pool
# when it is spawned; the mark stays, then fades, long after the pooled object has
# gone back. (name, splat masks, size range in metres, template yaw).
DECALS = [
    ("blood_decal_1", (1, 2), (0.7, 1.1), 0),
    ("blood_decal_2", (3, 4), (0.5, 0.85), 35),
    ("blood_decal_3", (1, 2, 3, 4), (1.0, 1.45), 70),
]

# The splat masks the decals are cut from: (seed, rim bumps, thrown drops, rim roughness).
SPLATS = {
    1: (11, 7, 6, 0.35),
    2: (23, 9, 10, 0.45),
    3: (37, 5, 4, 0.25),
    4: (51, 12, 14, 0.5),
}

# How long a mark stays and fades (seconds), its colour, and how many marks the
# shared pool keeps before the oldest gives way.
DECAL_LIFETIME = 14.0
DECAL_FADE = 4.0
DECAL_COLOR = [0.36, 0.015, 0.025, 0.92]
DECAL_POOL = 200

POOLS = {
    "hit_health": 12, "hit_shield": 12, "gore": 24, "foot_splash": 16, "ground_cast": 4, "line_cast": 4,
    "cone_cast": 4, "ground_slam": 4, "jump_slam": 4, "shield_end": 4, "blood_decal_1": 8, "blood_decal_2": 8,
    "blood_decal_3": 8, "audio_source": 32,
}


def pool_id(name):
    return "prefabs/fx/%s_id" % name


def splat_id(index):
    return "decals/blood_splat_%d" % index


def decal(name, splats, size, yaw):
    return {"name": name, "transform": {"rotation": [0, yaw, 0]}, "components": [
        {"type": "Decal", "textures": [splat_id(i) for i in splats], "color": DECAL_COLOR,
         "lifetime": DECAL_LIFETIME, "fadeTime": DECAL_FADE, "minSize": size[0], "maxSize": size[1],
         "randomRotation": True, "poolCapacity": DECAL_POOL}]}


def audio_source():
    # Positional, so a hit across the room sounds from there.
    return {"name": "PooledAudioSource", "components": [
        {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 1.0, "minDistance": 4.0, "maxDistance": 60.0}]}


def write(assets):
    out = os.path.join(assets, "prefabs", "fx")
    docs = {name: {"name": name, "components": comps} for name, comps in EFFECTS.items()}
    # Particles leave along the emitter's up axis; the casts' sprays must fly along the
    # caster's facing (the effect's forward), so they sit on a child turned onto it.
    for name in FORWARD_SPRAYS:
        docs[name] = {"name": name, "children": [node("Spray", rotation=(90, 0, 0), components=EFFECTS[name])]}
    for name, splats, size, yaw in DECALS:
        docs[name] = decal(name, splats, size, yaw)
    docs["audio_source"] = audio_source()
    for name, doc in docs.items():
        jsonout.write(os.path.join(out, name + ".json"), doc)
        jsonout.write(os.path.join(out, name + "_id.json"), {"type": "GameObjectSO", "Prefab": "prefabs/fx/" + name})
    for index, (seed, lobes, droplets, roughness) in SPLATS.items():
        jsonout.write(os.path.join(assets, splat_id(index) + ".json"),
                      {"type": "DecalTexture", "seed": seed, "lobes": lobes, "droplets": droplets,
                       "roughness": roughness})
