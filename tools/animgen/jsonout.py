"""Writes JSON that stays readable in review: short lists of numbers on one line."""

import json
import os
import re

_NUMBER_LIST = re.compile(r"\[\s*(-?[\d.e+-]+(?:,\s*-?[\d.e+-]+)*)\s*\]")


def _round(value):
    if isinstance(value, float):
        r = round(value, 4)
        return int(r) if r == int(r) and abs(r) < 1e9 else r
    if isinstance(value, list):
        return [_round(v) for v in value]
    if isinstance(value, tuple):
        return [_round(v) for v in value]
    if isinstance(value, dict):
        return {k: _round(v) for k, v in value.items()}
    return value


def dumps(doc):
    text = json.dumps(_round(doc), indent=1)
    return _NUMBER_LIST.sub(lambda m: "[" + ", ".join(p.strip() for p in m.group(1).split(",")) + "]", text) + "\n"


# When set, write() compares instead of writing and collects the files that differ.
check_only = False
stale = []


def write(path, doc):
    text = dumps(doc)
    if check_only:
        try:
            with open(path) as f:
                if f.read() == text:
                    return
        except OSError:
            pass
        stale.append(path)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
