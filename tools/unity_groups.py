#!/usr/bin/env python3
"""Writes cmake/unity_groups.txt: which sources of a target the build compiles together, several
to a translation unit (a unity build), and which it compiles alone.

Sources compiled together share one scope: two files that both define a file-local helper of the
same name (in an unnamed namespace, as a static function, as a constant or a macro), or where one
defines a name the other uses, cannot share a group. This tool reads each source's file-scope
names, packs the sources of every target into groups of at most --size files with no name in
common, and writes one line a source:
"TARGET GROUP PATH". A source the file does not name compiles alone, so a new file builds as it
did before; run this again (and then --verify) to bring it into a group.

    cmake -S . -B build-nu -G Ninja -DTBX_UNITY_BUILD=OFF   # compile commands of every source
    tools/unity_groups.py --build build-nu   # from build-nu/compile_commands.json
    tools/unity_groups.py --verify           # then builds build-unity-check and moves every
                                             # source of a group that fails into its own unit

The targets are those whose objects compile_commands.json lists under CMakeFiles/TARGET.dir and
that cmake/unity_groups.txt may serve: the test programs and the libraries named by --targets
(default: every target with at least --min sources).
"""
import argparse
import json
import os
import re
import subprocess
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAP = os.path.join(ROOT, "cmake", "unity_groups.txt")

KEYWORDS = set("""alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t
class concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do double dynamic_cast else enum explicit export extern false float for
friend goto if inline int long mutable namespace new noexcept not nullptr operator or private
protected public register reinterpret_cast requires return short signed sizeof static
static_assert static_cast struct switch template this thread_local throw true try typedef typeid
typename union unsigned using virtual void volatile wchar_t while override final""".split())

TOKEN = re.compile(r'[A-Za-z_]\w*|::|[{}()\[\];=:<>,]|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|\S')


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def read_source(path):
    """A source's file-scope names (qualified by their named namespaces), the macros it defines and
    every identifier it uses."""
    text = strip_comments(open(path, encoding="utf-8", errors="replace").read())
    macros = set()
    body = []
    for line in text.splitlines():
        m = re.match(r"\s*#\s*define\s+(\w+)", line)
        if m:
            macros.add(m.group(1))
        if not line.lstrip().startswith("#"):
            body.append(line)
    tokens = TOKEN.findall("\n".join(body))
    used = {t for t in tokens if re.match(r"[A-Za-z_]\w*$", t)}
    return file_scope_names(tokens), macros, used


def file_scope_names(tokens):
    """Names defined at file scope, in any namespace (one namespace of a unit sees the names its
    unnamed namespaces and its enclosing ones define)."""
    names = set()
    scopes = []  # one entry a brace: a namespace name ("" unnamed) or None for any other block
    parens = 0
    for i, tok in enumerate(tokens):
        if tok in "([":
            parens += 1
        elif tok in ")]":
            parens = max(0, parens - 1)
        elif tok == "{":
            scopes.append(namespace_opened(tokens, i))
        elif tok == "}":
            if scopes:
                scopes.pop()
        elif (parens == 0 and all(s is not None for s in scopes) and re.match(r"[A-Za-z_]\w*$", tok)
              and tok not in KEYWORDS and not tok.startswith("TEST")
              and (i == 0 or tokens[i - 1] not in ("::", "namespace", ".", "->"))
              and i + 1 < len(tokens) and tokens[i + 1] in ("(", "=", "[", "{", ";", ":", "<")):
            names.add(tok)
    return names


def namespace_opened(tokens, brace):
    """The namespace that the brace at index brace opens: its name ("" unnamed, the last part of a
    nested name such as a::b), "extern" for a linkage block, whose names stand in the enclosing
    scope, or None for any other block."""
    i = brace - 1
    if i >= 1 and tokens[i].startswith('"') and tokens[i - 1] == "extern":
        return "extern"
    name = ""
    while i >= 0 and re.match(r"[A-Za-z_]\w*$", tokens[i]) and tokens[i] != "namespace":
        name = name or tokens[i]
        if i < 1 or tokens[i - 1] != "::":
            i -= 1
            break
        i -= 2
    return name if i >= 0 and tokens[i] == "namespace" else None


def clash(group, source):
    """Whether a source cannot join a group: a file-scope name that one side defines and the other
    defines or uses (in one unit a file-local helper of one file would silently hide a name that
    a later file finds through a using-directive), or a macro of one side that the other defines
    or uses (a macro stays defined for every file after it in the unit)."""
    names, macros, used = source
    return bool(group["names"] & (names | used) or names & group["used"]
                or group["macros"] & (used | macros) or macros & group["used"])


def source_dir(build):
    for line in open(os.path.join(build, "CMakeCache.txt")):
        if line.startswith("CMAKE_HOME_DIRECTORY:"):
            return line.split("=", 1)[1].strip()
    return ROOT


def targets_from_commands(build):
    """target -> its C++ sources (as paths of this checkout), from a build's compile commands."""
    per = defaultdict(list)
    top = source_dir(build)
    # Generated sources (in a build folder) stay out: their paths differ from build to build.
    tracked = {os.path.join(ROOT, f) for f in subprocess.run(
        ["git", "-C", ROOT, "ls-files", "*.cpp"], capture_output=True, text=True, check=True
    ).stdout.split()}
    for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
        src = entry["file"]
        if not src.endswith(".cpp") or not src.startswith(top + "/"):
            continue
        src = os.path.join(ROOT, os.path.relpath(src, top))
        if src not in tracked:
            continue
        out = re.search(r" -o (\S+)", entry["command"])
        m = out and re.search(r"CMakeFiles/([^/]+)\.dir/", out.group(1))
        if m:
            per[m.group(1)].append(src)
    return per


def pack(sources, size):
    """Greedy first fit of the sources, in path order, into groups that share no name."""
    groups = []
    for src in sorted(sources):
        source = read_source(src)
        for group in groups:
            if len(group["files"]) < size and not clash(group, source):
                break
        else:
            group = {"files": [], "names": set(), "macros": set(), "used": set()}
            groups.append(group)
        group["files"].append(src)
        group["names"] |= source[0]
        group["macros"] |= source[1]
        group["used"] |= source[2]
    return [g["files"] for g in groups if len(g["files"]) > 1]


def read_map():
    rows = []
    if os.path.exists(MAP):
        for line in open(MAP):
            if line.strip() and not line.startswith("#"):
                rows.append(line.split())
    return rows


def write_map(rows):
    with open(MAP, "w") as out:
        out.write("# Unity groups: TARGET GROUP SOURCE, written by tools/unity_groups.py.\n")
        for target, group, path in sorted(rows, key=lambda r: (r[0], int(r[1]), r[2])):
            out.write(f"{target} {group} {path}\n")


def generate(args):
    per = targets_from_commands(args.build)
    wanted = set(args.targets.split(",")) if args.targets else None
    rows = []
    for target, sources in sorted(per.items()):
        if wanted is not None and target not in wanted:
            continue
        if wanted is None and len(sources) < args.min:
            continue
        for n, files in enumerate(pack(sources, args.size)):
            rows += [[target, str(n), os.path.relpath(f, ROOT)] for f in files]
    write_map(rows)
    print(f"{len(rows)} sources in {len({(r[0], r[1]) for r in rows})} groups")


def split(rows, bad):
    """Every failing group in two halves under new numbers (a group of one compiles alone)."""
    members = defaultdict(list)
    for row in rows:
        members[(row[0], row[0] + "_" + row[1])].append(row)
    free = defaultdict(int)
    for target, group, _ in rows:
        free[target] = max(free[target], int(group) + 1)
    kept = []
    for (target, name), group in members.items():
        if (target, name) not in bad:
            kept += group
            continue
        half = len(group) // 2
        for part in (group[:half], group[half:]):
            if len(part) > 1:
                kept += [[target, str(free[target]), row[2]] for row in part]
                free[target] += 1
    return kept


def verify(args):
    """Builds with the groups; every group whose unit fails is split in two, until the build is
    clean. The compiler's messages of each round are kept in build-unity-check/unity-errors.log."""
    build = os.path.join(ROOT, "build-unity-check")
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DTBX_UNITY_BUILD=ON"]
                   + args.cmake, check=True, stdout=subprocess.DEVNULL)
    for _ in range(6):
        run = subprocess.run(["ninja", "-C", build, "-k", "0", "-j", str(args.jobs)] + args.ninja,
                             capture_output=True, text=True)
        with open(os.path.join(build, "unity-errors.log"), "a") as log:
            log.write(run.stdout)
        bad = set()
        for obj in re.findall(r"FAILED: (\S+)", run.stdout):
            m = re.search(r"CMakeFiles/([^/]+)\.dir/(?:\S*/)?unity/(\w+)\.cpp\.o", obj)
            if m:
                bad.add((m.group(1), m.group(2)))
        if run.returncode == 0 or not bad:
            print(run.stdout[-3000:] if run.returncode else "clean")
            return run.returncode
        print(f"split {len(bad)} groups: {sorted(bad)}", flush=True)
        write_map(split(read_map(), bad))
        subprocess.run(["cmake", build], check=True, stdout=subprocess.DEVNULL)
    return 1


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=os.path.join(ROOT, "build-nu"),
                   help="a build folder configured with -DTBX_UNITY_BUILD=OFF")
    p.add_argument("--size", type=int, default=8)
    p.add_argument("--min", type=int, default=2)
    p.add_argument("--targets", default="")
    p.add_argument("--verify", action="store_true")
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    p.add_argument("--cmake", nargs="*", default=[], help="further configure options")
    p.add_argument("--ninja", nargs="*", default=[], help="further ninja options (targets)")
    args = p.parse_args()
    if args.verify:
        sys.exit(verify(args))
    generate(args)


if __name__ == "__main__":
    main()
