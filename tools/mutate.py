#!/usr/bin/env python3
"""One-line mutations of a source line, each built and run against a chosen test filter.

A mutant that makes a test fail (or fail to build) is killed; one that passes every selected
test survived and marks a behaviour no test pins. The source file is put back after every
mutant, whatever happens.

    tools/mutate.py FILE LINE --list
    tools/mutate.py FILE LINE --filter 'Suite.*:Other.*' [--mutant N ...]

Mutations: a comparison flipped (< <= > >= == !=), && and || swapped, an integer constant
changed by one either way, a statement dropped.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CPUS = "2-7"  # cores 0 and 1 stay free for measurements
JOBS = "3"

COMPARISONS = {"<=": "<", ">=": ">", "<": "<=", ">": ">=", "==": "!=", "!=": "=="}
LOGICAL = {"&&": "||", "||": "&&"}
# A comparison or logical operator standing alone (not part of <<, >>, ->, <=> or a template).
OPERATOR = re.compile(r"(?<![<>=!&|-])(<=|>=|==|!=|&&|\|\||<|>)(?![<>=&|])")
# A statement that is a bare call, or an assignment to something that already exists.
CALL = re.compile(r"^[\w:.\->\[\]]+\(.*\);$")
ASSIGNMENT = re.compile(r"^[\w.\->\[\]*]+ (=|\|=|&=|\+=|-=) .*;$")
INTEGER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+)(?![\w.])")


def code_part(line):
    """The line without a trailing // comment (string contents are left alone)."""
    in_string = False
    for i, ch in enumerate(line):
        if ch == '"' and (i == 0 or line[i - 1] != "\\"):
            in_string = not in_string
        if not in_string and line.startswith("//", i):
            return line[:i]
    return line


def string_spans(code):
    """(start, end) of every string or character literal of the line."""
    return [m.span() for m in re.finditer(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'', code)]


def in_literal(spans, position):
    return any(start <= position < end for start, end in spans)


def mutants(line):
    """Every (description, mutated line) of one source line."""
    code = code_part(line)
    literals = string_spans(code)
    found = []
    for match in OPERATOR.finditer(code):
        if in_literal(literals, match.start()):
            continue
        op = match.group(1)
        # Template brackets and include lines are not comparisons.
        if op in ("<", ">") and re.search(r"#include|template|static_cast|std::\w+<", code):
            continue
        replacement = COMPARISONS.get(op) or LOGICAL[op]
        mutated = line[: match.start()] + replacement + line[match.end():]
        found.append((f"'{op}' -> '{replacement}' at column {match.start() + 1}", mutated))
    if not code.lstrip().startswith("#"):
        for match in INTEGER.finditer(code):
            if in_literal(literals, match.start()):
                continue
            text = match.group(1)
            value = int(text, 16) if text.lower().startswith("0x") else int(text)
            for delta in (1, -1):
                if value + delta < 0:
                    continue
                new = hex(value + delta).upper().replace("0X", "0x") if text.lower().startswith(
                    "0x") else str(value + delta)
                mutated = line[: match.start()] + new + line[match.end():]
                found.append((f"{text} -> {new} at column {match.start() + 1}", mutated))
    stripped = code.strip()
    if CALL.match(stripped) or ASSIGNMENT.match(stripped):
        indent = line[: len(line) - len(line.lstrip())]
        found.append(("statement dropped", f"{indent}; // dropped: {stripped}\n"))
    return found


TEST_TIME_LIMIT_S = 180  # a mutant that makes a wait endless counts as killed (the whole suite takes about a minute)


def run(command, log, time_limit=None):
    """The command's exit code; None when it ran past the time limit and was stopped."""
    try:
        result = subprocess.run(command, cwd=ROOT, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, check=False,
                                timeout=time_limit)
    except subprocess.TimeoutExpired as expired:
        log.write(expired.stdout or "")
        return None
    log.write(result.stdout)
    return result.returncode


def run_sharded(command, shards, log, time_limit):
    """The test program run as GoogleTest shards side by side: the first failing shard's exit
    code (the others are stopped), 0 when every shard passed, None past the time limit."""
    if shards <= 1:
        return run(command, log, time_limit)
    outputs = [tempfile.TemporaryFile("w+") for _ in range(shards)]
    processes = [
        subprocess.Popen(command, cwd=ROOT, stdout=output, stderr=subprocess.STDOUT, text=True,
                         env={**os.environ, "GTEST_TOTAL_SHARDS": str(shards),
                              "GTEST_SHARD_INDEX": str(index)})
        for index, output in enumerate(outputs)]
    deadline = time.monotonic() + time_limit
    code = 0
    try:
        while any(process.poll() is None for process in processes):
            failed = [process.returncode for process in processes
                      if process.returncode not in (None, 0)]
            if failed:
                code = failed[0]
                break
            if time.monotonic() > deadline:
                code = None
                break
            time.sleep(0.1)
        else:
            code = next((process.returncode for process in processes if process.returncode), 0)
    finally:
        for process in processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        for output in outputs:
            output.seek(0)
            log.write(output.read())
            output.close()
    return code


def try_mutant(path, lines, index, mutated, args, log):
    """'killed (build)', 'killed (tests)' or 'SURVIVED'."""
    original = lines[index]
    lines[index] = mutated
    try:
        path.write_text("".join(lines))
        build = ["taskset", "-c", CPUS, "cmake", "--build", args.build, "-j", JOBS, "--target",
                 args.target]
        if run(build, log) != 0:
            return "killed (build)"
        test = ["taskset", "-c", CPUS, str(Path(args.build) / "tests" / args.target),
                f"--gtest_filter={args.filter}", "--gtest_brief=1"]
        code = run_sharded(test, getattr(args, "test_shards", 1), log, TEST_TIME_LIMIT_S)
        if code is None:
            return "killed (time-out)"
        return "killed (tests)" if code != 0 else "SURVIVED"
    finally:
        lines[index] = original
        path.write_text("".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("file", help="source file, relative to the checkout")
    parser.add_argument("line", type=int, help="line number, from 1")
    parser.add_argument("--list", action="store_true", help="only list the mutants")
    parser.add_argument("--filter", default="*", help="gtest filter of the tests to run")
    parser.add_argument("--mutant", type=int, action="append", help="mutant number (repeatable)")
    parser.add_argument("--build", default="build", help="build directory")
    parser.add_argument("--target", default="chassislib_tests", help="test program target")
    parser.add_argument("--log", default="/tmp/mutate.log", help="build and test output")
    parser.add_argument("--test-shards", type=int, default=1,
                        help="test processes side by side, each a GoogleTest shard")
    args = parser.parse_args()

    path = ROOT / args.file
    lines = path.read_text().splitlines(keepends=True)
    if not 1 <= args.line <= len(lines):
        sys.exit(f"{args.file} has {len(lines)} lines")
    index = args.line - 1
    candidates = mutants(lines[index])
    print(f"{args.file}:{args.line}: {lines[index].strip()}")
    if args.list or not candidates:
        for number, (what, _) in enumerate(candidates, 1):
            print(f"  {number}: {what}")
        return 0 if candidates else 1
    chosen = args.mutant or range(1, len(candidates) + 1)
    survivors = 0
    with open(args.log, "a") as log:
        for number in chosen:
            what, mutated = candidates[number - 1]
            outcome = try_mutant(path, lines, index, mutated, args, log)
            survivors += outcome == "SURVIVED"
            print(f"  {number}: {what}: {outcome}", flush=True)
    os.utime(path)  # the next build compiles the file as it stands again
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
