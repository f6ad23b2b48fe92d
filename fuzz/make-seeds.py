#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs: make-seeds.py ASSETS_DIR OUT_DIR.

assets/  every shipped asset and prefab, behind the byte that tells the target
         where the file sits (odd: prefabs/, even: a data asset)
saves/   the option assets as the game saves them (fields as compact JSON in a
         binary string stream)
prefs/   preferences files
replays/ a short replay: a header with one data file, two frames of input, its end
"""
import json
import pathlib
import struct
import sys


def string_stream(text: bytes) -> bytes:
    out = bytes([0]) + struct.pack("<iiii", 1, -1, 1, 0) + bytes([6]) + struct.pack("<i", 1)
    n = len(text)
    while True:
        byte = n & 0x7F
        n >>= 7
        out += bytes([byte | (0x80 if n else 0)])
        if not n:
            break
    return out + text + bytes([0x0B])


def replay_text(data: bytes) -> bytes:
    return struct.pack("<I", len(data)) + data


def short_replay() -> bytes:
    # magic, format 1, data version, seed, flags (fixed step), game settings, one data file
    out = b"BRWLRPLY" + struct.pack("<IQQB", 1, 0x1234, 7, 1) + replay_text(b"scene=menu\ntouch=0\n")
    out += struct.pack("<I", 1) + replay_text(b"playerprefs.json") + replay_text(b'{"coins": 3}')
    # frames: tag, time step, screen size, events (kind, key, mouse, pad, axis, finger, x, y, text)
    touch = struct.pack("<BiBBBiff", 6, 0, 0, 0, 0, 1, 640.0, 360.0) + replay_text(b"")
    key = struct.pack("<BiBBBiff", 0, 23, 0, 0, 0, 0, 0.0, 0.0) + replay_text(b"")
    for events in ([touch], [key, touch]):
        out += struct.pack("<BfiiI", ord("F"), 1 / 60, 1280, 720, len(events)) + b"".join(events)
    return out + struct.pack("<BIQ", ord("E"), 2, 0)


def main() -> None:
    assets, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for kind in ("assets", "saves", "prefs", "replays"):
        (out / kind).mkdir(parents=True, exist_ok=True)
    for path in sorted(assets.rglob("*.json")):
        rel = path.relative_to(assets)
        if rel.parts[0] == "scenes":
            continue
        marker = b"\x01" if rel.parts[0] == "prefabs" else b"\x00"
        (out / "assets" / "_".join(rel.parts)).write_bytes(marker + path.read_bytes())
    for path in sorted((assets / "options").glob("*.json")):
        fields = json.loads(path.read_text())
        fields.pop("type", None)
        text = json.dumps(fields, separators=(",", ":"), ensure_ascii=False).encode()
        (out / "saves" / (path.stem + ".pso")).write_bytes(string_stream(text))
    (out / "prefs" / "playerprefs.json").write_text('{\n  "coins": 650,\n  "level": 3\n}\n')
    (out / "prefs" / "empty.json").write_text("{}")
    (out / "replays" / "short.replay").write_bytes(short_replay())


if __name__ == "__main__":
    main()
