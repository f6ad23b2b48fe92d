#!/usr/bin/env python3
"""The game started on a data folder of broken files: it runs to the end (exit 0),
says once per file what was wrong, keeps each broken file aside byte for byte, and
removes the temporary files of saves that a killed run left behind.

broken_saves_run.py BRAWLER"""
import pathlib
import struct
import subprocess
import sys
import tempfile


def string_stream(text: bytes) -> bytes:
    out = bytes([0]) + struct.pack("<iiii", 1, -1, 1, 0) + bytes([6]) + struct.pack("<i", 1)
    n = len(text)
    while True:
        out += bytes([(n & 0x7F) | (0x80 if n >> 7 else 0)])
        n >>= 7
        if not n:
            break
    return out + text + bytes([0x0B])


def main() -> int:
    brawler = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        data = pathlib.Path(tmp)
        broken = {
            "Options_0.pso": (string_stream(b"[" * 100000 + b"]" * 100000), "nested deeper than 200 levels"),
            "Options_1.pso": (string_stream(b'{"Boolean":true}') + b"\x00", "extra bytes after the message end"),
            "Options_2.pso": (string_stream(b'{"Boolean":1e400}'), "the number 1e400 is too large"),
            "playerprefs.json": (b'{"coins": ' + b"[" * 100000 + b"]" * 100000 + b"}", "nested deeper than 200 levels"),
        }
        for name, (content, _) in broken.items():
            (data / name).write_bytes(content)
        gone = subprocess.Popen(["true"])
        gone.wait()
        stale = data / f"Options_3.pso.tmp{gone.pid}-0"
        stale.write_bytes(b"half a save")

        # The bot reads the preferences; the sandbox carries the options persister.
        run = subprocess.run([brawler, "--headless", "--autoplay", "--max-seconds", "3", "--seed", "1", "--scene", "sandbox",
                              "--data-dir", str(data)], capture_output=True, text=True, errors="replace", timeout=600)
        log = run.stdout + run.stderr
        failures = []
        if run.returncode != 0:
            failures.append(f"exit code {run.returncode}")
        for name, (content, why) in broken.items():
            lines = [l for l in log.splitlines() if name in l and why in l]
            if len(lines) != 1:
                failures.append(f"{name}: expected one line saying '{why}', got {len(lines)}")
            elif "kept as" not in lines[0]:
                failures.append(f"{name}: the line does not say where the file is kept: {lines[0]}")
            aside = data / (name + ".bad")
            if not aside.exists() or aside.read_bytes() != content:
                failures.append(f"{name}: the broken file was not kept as {aside.name}")
        if stale.exists():
            failures.append(f"{stale.name} was not removed")
        if failures:
            print(log[-4000:])
            print("\n".join(failures))
            return 1
    print("broken saves: all kept aside, the run ended normally")
    return 0


if __name__ == "__main__":
    sys.exit(main())
