#!/usr/bin/env python3
"""Writes the fighter's clips, its animation controller and its template prefab.

    python3 tools/animgen/animgen.py            # writes into assets/

The output is checked in; run this again after changing a pose, a beat or the
skeleton. The sound and effect events go to AnimatorSoundHelper and
AnimatorVisualHelper on the fighter's model.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clips as clipdefs  # noqa: E402
import fighter  # noqa: E402
import fx  # noqa: E402
import jsonout  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

PARAMETERS = [("MovementAmount", "float"), ("HitIndex", "float"), ("DeathIndex", "float"), ("InAir", "bool"),
              ("Block", "bool"), ("IsGrabbing", "bool"), ("Grabbed", "bool"), ("LightAttack", "trigger")]

LOCOMOTION = "SimpleLocomotion"
# States that play once and hand back to locomotion at their end.
ONE_SHOTS = ["Melee_%d" % i for i in range(1, 8)] + ["UpperCut"] + ["Heavy_%d" % i for i in range(1, 6)] + [
    "Slash", "Punch", "Kick", "SpearThrust", "RisingCut", "LineCast", "MediumLineCast", "LongCast", "ConeCast", "GroundSlam",
    "JumpSlam", "GroundCast", "TEI", "Ranged1", "Ranged2", "Ranged3", "Parry", "ParryReact", "Dodge", "Buff", "Grab",
    "OnHit", "OnHit_Alt"]


def clip_id(name):
    return "animation/clips/" + name.lower()


def exit_to(state, duration=0.1, **more):
    t = {"to": state, "exitTime": 1.0, "duration": duration}
    t.update(more)
    return t


def when(parameter, mode, state, duration=0.1):
    return {"to": state, "conditions": [{"parameter": parameter, "mode": mode}], "duration": duration}


def controller():
    def state(name, clip=None, **fields):
        s = {"name": name, "clip": clip_id(clip or name)}
        s.update(fields)
        return s

    # Hooks hold the mover under effect while airborne and getting up, and release it after.
    air_hook = [{"type": "InAirStun"}]
    states = [{
        "name": LOCOMOTION,
        "blend": {"parameter": "MovementAmount", "motions": [
            {"clip": clip_id("Idle"), "threshold": 0}, {"clip": clip_id("Walk"), "threshold": 0.3},
            {"clip": clip_id("Run"), "threshold": 0.8}]},
    }]
    for name in ONE_SHOTS:
        states.append(state(name, transitions=[exit_to(LOCOMOTION)]))
    states.append(state("Block_Hold", transitions=[when("Block", "IfNot", LOCOMOTION)]))
    for name in ("BlockReact", "BlockReact_Alt"):
        states.append(state(name, transitions=[
            exit_to("Block_Hold", 0.05, conditions=[{"parameter": "Block", "mode": "If"}]),
            exit_to(LOCOMOTION, conditions=[{"parameter": "Block", "mode": "IfNot"}])]))
    for name in ("OnDeath", "OnDeath_Alt"):
        states.append(state(name))
    for name in ("InAir", "InAir_Alt"):
        s = state(name, transitions=[when("InAir", "IfNot", "GetUp", 0.08)])
        s["behaviours"] = air_hook
        states.append(s)
    for name in ("KeepInAir", "KeepInAir_Alt"):
        s = state(name, transitions=[when("InAir", "IfNot", "GetUp", 0.08), exit_to("InAir", 0.1)])
        s["behaviours"] = air_hook
        states.append(s)
    getup = state("GetUp", transitions=[exit_to("GetUpRecover", 0.05)])
    settle = state("GetUpRecover", transitions=[exit_to(LOCOMOTION)])
    getup["behaviours"] = [{"type": "GetupStun"}]
    settle["behaviours"] = [{"type": "IdleStateHelp"}]
    states += [getup, settle]
    states.append(state("Grab_Still", transitions=[when("IsGrabbing", "IfNot", LOCOMOTION)]))
    states.append(state("Grabbed", transitions=[when("Grabbed", "IfNot", LOCOMOTION)]))

    upper = [{"name": "Empty"}]
    for name in ("Grab_Attack", "Grab_Attack_Alt"):
        upper.append(state(name, transitions=[exit_to("Empty", 0.08)]))
    return {
        "type": "AnimatorController",
        "parameters": [{"name": n, "type": t} for n, t in PARAMETERS],
        "layers": [
            {"name": "Base", "defaultState": LOCOMOTION, "states": states},
            {"name": "UpperBody", "weight": 1, "mask": ["Hips/Spine"], "defaultState": "Empty", "states": upper},
        ],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(ROOT, "assets"), help="asset folder to write into")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a checked-in file differs from what would be written")
    args = parser.parse_args()
    jsonout.check_only = args.check

    all_clips = clipdefs.build()
    clipdefs.add_presentation(all_clips)
    for name, clip in all_clips.items():
        jsonout.write(os.path.join(args.out, clip_id(name) + ".json"), clip.doc())
    ctrl = controller()
    for layer in ctrl["layers"]:
        for s in layer["states"]:
            ids = [s["clip"]] if "clip" in s else [m["clip"] for m in s.get("blend", {}).get("motions", [])]
            for cid in ids:
                assert cid.split("/")[-1] in {n.lower() for n in all_clips}, cid
    jsonout.write(os.path.join(args.out, "animation", "fighter.json"), ctrl)
    fighter.write(args.out)
    fx.write(args.out)
    if args.check:
        for path in jsonout.stale:
            print("out of date: %s (run tools/animgen/animgen.py)" % os.path.relpath(path, ROOT))
        return 1 if jsonout.stale else 0
    print("wrote %d clips, the controller and the fighter template" % len(all_clips))
    return 0


if __name__ == "__main__":
    sys.exit(main())
