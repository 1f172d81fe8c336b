#!/usr/bin/env python3
"""Writes psqm_tables.inc, the voice-quality score tables of the PSQM estimator.

Run by hand from this directory after changing the tables (python3 psqm_tables.py); the written
file is checked in beside this script.

Each codec family (G.711, G.723, G.726, G.729) has one table set per number of codec frames per
packet (1 to 10); G.726 has sets for the even counts only, and its odd counts share one
placeholder set. A set holds a score for every pair of a loss point (percent) and a jitter point
(milliseconds) of its axes; its axes are the first points of the shared point lists.

The scores that are known are written exactly (KNOWN below). The other cells are filled so:
- the row at jitter 0 passes through the known points of that row, straight between two of
  them; beyond the last known point (for a set without any: the family's base score at 0 % loss,
  plus 0.05 for each frame per packet above 1) it rises towards 6.5 as
  6.5 - (6.5 - a) * exp(-(loss - loss_a) / tau), tau by family;
- a row at jitter y between the first and the last takes 6.5 - (6.5 - s0) * (1 - (y / y_last)^2)
  where s0 is the jitter-0 score of the same loss;
- the last jitter row is 6.5;
- every score is rounded to two decimals.
The fill is non-decreasing in loss and in jitter (only two known neighbours may break that:
the known 6.4 at 8 % in the last row of "G711_1_Frame") and lies between 0.3 and 6.6; the
script checks this before it writes.
"""

import math
import pathlib

LOSS_POINTS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 20, 24, 28, 32, 36, 40, 44]
JITTER_POINTS = [0, 10, 20, 30, 35.8, 40, 45]
CEILING = 6.5
LOWEST, HIGHEST = 0.3, 6.6
SOURCE_LABEL = "Flow engine voice-quality estimate"
PLACEHOLDER = "G Fake frame"

# family: (name prefix, base score at 0 % loss, tau in percent of loss)
FAMILIES = [
    ("G711", 1.8, 10.0),
    ("G723", 2.3, 8.0),
    ("G726", 1.9, 12.0),
    ("G729", 2.2, 9.0),
]

# loss points (xn) per frames per packet 1..10, jitter points (yn)
POINT_COUNTS = {
    "G711": ([18, 17, 17, 17, 15, 15, 14, 15, 14, 14], [5, 6, 6, 6, 6, 6, 6, 6, 6, 6]),
    "G723": ([17, 16, 17, 17, 17, 17, 17, 18, 18, 18], [7] * 10),
    "G726": ([18] * 10, [5] * 10),
    "G729": ([17, 17, 17, 17, 16, 18, 18, 18, 18, 18], [7] * 10),
}
PLACEHOLDER_COUNTS = (13, 5)

# Known scores: set name -> {(loss, jitter): score}.
KNOWN = {
    "G711_1_Frame": {
        **{(loss, 0): score for loss, score in [(0, 1.8), (1, 2.5), (2, 3.3), (3, 3.5), (4, 3.6),
                                                 (5, 3.9), (32, 6.0), (36, 6.5), (40, 6.5)]},
        **{(loss, 35.8): 6.5 for loss in LOSS_POINTS[:18]},
        (8, 35.8): 6.4,
        (1, 10): 3.0,
    },
    "G723_1_Frame": {
        **{(loss, 0): score for loss, score in [(0, 2.3), (1, 3.5), (2, 4.0)]},
        **{(loss, 45): 6.5 for loss in LOSS_POINTS[:17]},
    },
    "G729_1_Frame": {(loss, 0): score for loss, score in [(0, 2.2), (1, 3.3), (2, 4.0)]},
    "G726_2_Frame": {(loss, 0): score for loss, score in [(0, 1.9), (1, 2.0), (2, 2.2), (40, 6.5)]},
}


def jitter_zero_row(losses, anchors, tau):
    """The row at jitter 0 through the anchors (loss -> score)."""
    points = sorted(anchors.items())
    row = []
    for x in losses:
        before = [p for p in points if p[0] <= x]
        after = [p for p in points if p[0] > x]
        xa, a = before[-1]
        if after and xa != x:
            xb, b = after[0]
            row.append(a + (b - a) * (x - xa) / (xb - xa))
        else:
            row.append(CEILING - (CEILING - a) * math.exp(-(x - xa) / tau))
    return row


def make_set(name, xn, yn, base, tau, placeholder=False):
    losses = LOSS_POINTS[:xn]
    jitters = JITTER_POINTS[:yn]
    known = KNOWN.get(name, {})
    anchors = {loss: score for (loss, jitter), score in known.items() if jitter == 0}
    anchors.setdefault(0, base)
    row0 = jitter_zero_row(losses, anchors, tau)
    rows = []
    for j, y in enumerate(jitters):
        if j == yn - 1:
            row = [CEILING] * xn
        else:
            weight = (y / jitters[-1]) ** 2
            row = [CEILING - (CEILING - s) * (1 - weight) for s in row0]
        row = [known.get((x, y), round(s + 1e-9, 2)) for x, s in zip(losses, row)]
        rows.append(row)
    check_set(name, losses, jitters, rows, known)
    return {"name": name, "xn": xn, "yn": yn, "flag": 1 if placeholder else 0, "rows": rows}


def check_set(name, losses, jitters, rows, known):
    for (loss, jitter), score in known.items():
        assert rows[jitters.index(jitter)][losses.index(loss)] == score, (name, loss, jitter)
    for j, row in enumerate(rows):
        for i, score in enumerate(row):
            assert LOWEST <= score <= HIGHEST, (name, i, j, score)
            both_known = lambda a, b: a in known and b in known
            if i > 0 and score < row[i - 1]:
                assert both_known((losses[i], jitters[j]), (losses[i - 1], jitters[j])), (name, i, j)
            if j > 0 and score < rows[j - 1][i]:
                assert both_known((losses[i], jitters[j]), (losses[i], jitters[j - 1])), (name, i, j)


def all_sets():
    """The distinct sets in file order and the set of each of the 40 entries."""
    sets, entries = [], []
    placeholder = None
    for family, (prefix, base, tau) in enumerate(FAMILIES):
        xns, yns = POINT_COUNTS[prefix]
        for variant in range(10):
            frames = variant + 1
            if prefix == "G726" and frames % 2 == 1:
                if placeholder is None:
                    placeholder = len(sets)
                    sets.append(make_set(PLACEHOLDER, *PLACEHOLDER_COUNTS, base, tau, True))
                entries.append(placeholder)
                continue
            entries.append(len(sets))
            sets.append(make_set(f"{prefix}_{frames}_Frame", xns[variant], yns[variant],
                                 base + 0.05 * variant, tau))
    return sets, entries


def number(value):
    text = f"{value:.2f}".rstrip("0")
    return text + "0f" if text.endswith(".") else text + "f"


def write(path):
    sets, entries = all_sets()
    out = [
        "// Written by psqm_tables.py (run it by hand after changing the tables); do not edit.",
        "// The score tables of the PSQM estimator: one initializer per distinct table set, then",
        "// the set of each of the 40 entries (codec family x 10 + frames per packet - 1).",
        "",
        "#ifdef PSQM_TABLE_SETS",
    ]
    for s in sets:
        xn, yn = s["xn"], s["yn"]
        out.append(f'    {{1, "{SOURCE_LABEL}", "{s["name"]}", {xn}, {yn}, {{0, 0}}, '
                   f'{s["flag"]}, {s["flag"]},')
        out.append("     {" + ", ".join(number(y) for y in JITTER_POINTS[:yn]) + "},")
        out.append("     {" + ", ".join(number(x) for x in LOSS_POINTS[:xn]) + "},")
        out.append("     {")
        for y, row in zip(JITTER_POINTS, s["rows"]):
            out.append(f"         /* {y} ms */ " + ", ".join(number(v) for v in row) + ",")
        out.append("     }},")
    out.append("#endif")
    out.append("")
    out.append("#ifdef PSQM_ENTRY_SETS")
    for family in range(4):
        out.append("    " + ", ".join(str(e) for e in entries[family * 10:family * 10 + 10]) + ",")
    out.append("#endif")
    path.write_text("\n".join(out) + "\n")


if __name__ == "__main__":
    write(pathlib.Path(__file__).with_name("psqm_tables.inc"))
