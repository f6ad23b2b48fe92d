#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs: make-seeds.py ASSETS_DIR OUT_DIR.

assets/  every shipped asset and prefab, behind the byte that tells the target
         where the file sits (odd: prefabs/, even: a data asset)
saves/   the option assets as the game saves them (fields as compact JSON in a
         binary string stream)
prefs/   preferences files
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


def main() -> None:
    assets, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for kind in ("assets", "saves", "prefs"):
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


if __name__ == "__main__":
    main()
