#!/usr/bin/env python3
"""A seeded random sample of one-line mutations over a source tree, each tried with mutate.py.

The candidates are every mutant that mutate.py makes of every line of the tree's sources (tests
and compile-time checks left out). Each directory gets its share of the sample, and at least
--minimum mutants, so that every folder is measured. The same seed always draws the same sample;
--shard I/N runs every N-th mutant of it, so that N checkouts can share the work.

    tools/mutate_sample.py --seed 7819 --count 200 --list
    tools/mutate_sample.py --seed 7819 --count 200 --shard 0/2 --results /tmp/shard0.txt \
        --jobs 1 --fail-fast --test-shards 8

The test program's run is mostly waiting, so --test-shards runs it as that many GoogleTest
shards side by side (a failing shard stops the rest).
"""

import argparse
import os
import random
import sys
from collections import defaultdict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import mutate  # noqa: E402

SOURCE_SUFFIXES = (".cpp", ".h")


def candidates(tree, skip_dir):
    """{directory: [(file, line number, mutant number, description)]} of the whole tree."""
    found = defaultdict(list)
    for path in sorted((mutate.ROOT / tree).rglob("*")):
        relative = path.relative_to(mutate.ROOT)
        if path.suffix not in SOURCE_SUFFIXES or skip_dir in relative.parts:
            continue
        for number, line in enumerate(path.read_text().splitlines(keepends=True), 1):
            if "static_assert" in line:
                continue
            for index, (what, _) in enumerate(mutate.mutants(line), 1):
                found[str(relative.parent)].append((str(relative), number, index, what))
    return found


def sample(found, seed, count, minimum):
    """The drawn mutants, in a stable order."""
    rng = random.Random(seed)
    total = sum(len(items) for items in found.values())
    drawn = []
    for directory in sorted(found):
        items = found[directory]
        share = max(minimum, round(count * len(items) / total))
        drawn += rng.sample(items, min(share, len(items)))
    rng.shuffle(drawn)
    return drawn


def try_one(file, line, index, args, log):
    path = mutate.ROOT / file
    lines = path.read_text().splitlines(keepends=True)
    _, mutated = mutate.mutants(lines[line - 1])[index - 1]
    return mutate.try_mutant(path, lines, line - 1, mutated, args, log)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--count", type=int, default=200, help="size of the sample (at least)")
    parser.add_argument("--minimum", type=int, default=4, help="mutants of each directory")
    parser.add_argument("--tree", default="chassislib")
    parser.add_argument("--skip", default="tests", help="directory name left out")
    parser.add_argument("--shard", default="0/1", help="I/N: every N-th mutant from the I-th")
    parser.add_argument("--list", action="store_true", help="only list the sample")
    parser.add_argument("--filter", default="*", help="gtest filter of the tests to run")
    parser.add_argument("--build", default="build", help="build directory")
    parser.add_argument("--target", default="chassislib_tests", help="test program target")
    parser.add_argument("--log", default="/tmp/mutate.log", help="build and test output")
    parser.add_argument("--results", default="/dev/stdout", help="one line per mutant")
    parser.add_argument("--jobs", default=mutate.JOBS, help="build jobs of each mutant")
    parser.add_argument("--test-shards", type=int, default=1,
                        help="test processes side by side, each a GoogleTest shard")
    parser.add_argument("--fail-fast", action="store_true",
                        help="stop the tests at the first failure (a killed mutant ends sooner)")
    args = parser.parse_args()
    mutate.JOBS = str(args.jobs)
    if args.fail_fast:
        os.environ["GTEST_FAIL_FAST"] = "1"

    drawn = sample(candidates(args.tree, args.skip), args.seed, args.count, args.minimum)
    shard, shards = (int(part) for part in args.shard.split("/"))
    survivors = 0
    with open(args.results, "a") as results, open(args.log, "a") as log:
        for number, (file, line, index, what) in enumerate(drawn):
            if number % shards != shard:
                continue
            outcome = "listed" if args.list else try_one(file, line, index, args, log)
            survivors += outcome == "SURVIVED"
            results.write(f"{number}\t{file}:{line}\t{index}: {what}\t{outcome}\n")
            results.flush()
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
