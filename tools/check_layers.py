#!/usr/bin/env python3
"""Fails when a file of the engine includes a header of a higher layer, or any wx header.

The layers, lowest first: text, io, heading, scan, output, run. A file may include its own layer
and the ones below it. The engine's top folder files (engine/*.h) are above all of them; they
too include no wx header.

Usage: check_layers.py ENGINE_DIR
       check_layers.py --self-test
"""
import pathlib
import re
import sys
import tempfile

LAYERS = ["text", "io", "heading", "scan", "output", "run"]
RANK = {name: i for i, name in enumerate(LAYERS)}
ENGINE_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]engine/([^/">]+)/([^">]*)[">]')
WX_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]wx/')
SOURCES = (".h", ".cpp", ".inc")

# Upward includes that stand today and are still to be moved: (file under the engine folder,
# included path under engine/). Every other upward include fails the check; one of these that
# is gone is named so that it leaves the list too.
# None stand now; a move that cannot be finished at once names its includes here.
KNOWN_UPWARD: set = set()


def check(engine: pathlib.Path, known: set) -> tuple:
    """The faults found, the known upward includes met, and the number of files read."""
    faults = []
    met = set()
    files = sorted(p for p in engine.rglob("*") if p.is_file() and p.suffix in SOURCES)
    for path in files:
        relative = path.relative_to(engine).as_posix()
        parts = relative.split("/")
        layer = parts[0] if len(parts) > 1 else None
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            where = f"{path}:{number}: {line.strip()}"
            if WX_INCLUDE.match(line):
                faults.append(f"{where}: the engine includes no wx header")
            match = ENGINE_INCLUDE.match(line)
            if not match or layer not in RANK or match.group(1) not in RANK:
                continue
            if RANK[match.group(1)] <= RANK[layer]:
                continue
            included = f"{match.group(1)}/{match.group(2)}"
            if (relative, included) in known:
                met.add((relative, included))
                continue
            faults.append(f"{where}: {layer}/ includes the higher layer {match.group(1)}/")
    return faults, met, len(files)


def self_test() -> int:
    """Runs the check on a small engine folder whose faults are known."""
    cases = {
        "text/a.h": '#include "engine/text/b.h"\n#include <string>\n',  # its own layer
        "io/a.cpp": '#include "engine/text/a.h"\n',  # a lower layer
        "run/a.cpp": '#include "engine/output/a.h"\n#include "engine/heading/a.h"\n',
        "text/up.h": '#include "engine/run/a.h"\n',  # fault
        "io/up.cpp": '  #  include "engine/scan/a.h"\n',  # fault, spaced
        "heading/pcre2/up.cpp": '#include <engine/output/a.h>\n',  # fault, in a sub-folder
        "output/wx.cpp": '#include <wx/string.h>\n',  # fault
        "top.h": '#include "engine/run/a.h"\n#include "wx/app.h"\n',  # fault: wx only
        "scan/known.cpp": '#include "engine/run/a.h"\n',  # listed
        "scan/note.txt": '#include "engine/run/a.h"\n',  # not a source file
    }
    expected = ["heading/pcre2/up.cpp:1", "io/up.cpp:1", "output/wx.cpp:1", "text/up.h:1", "top.h:2"]
    with tempfile.TemporaryDirectory() as folder:
        engine = pathlib.Path(folder)
        for name, text in cases.items():
            (engine / name).parent.mkdir(parents=True, exist_ok=True)
            (engine / name).write_text(text, encoding="utf-8")
        known = {("scan/known.cpp", "run/a.h"), ("scan/gone.cpp", "run/a.h")}
        faults, met, files = check(engine, known)
        found = sorted(f.split(": ")[0][len(folder) + 1 :] for f in faults)
    problems = []
    if found != expected:
        problems.append(f"faults at {found}, expected {expected}")
    if met != {("scan/known.cpp", "run/a.h")}:
        problems.append(f"known includes met: {sorted(met)}")
    if files != len(cases) - 1:
        problems.append(f"{files} files read, expected {len(cases) - 1}")
    for problem in problems:
        print(f"check_layers self-test: {problem}")
    print(f"check_layers self-test: {'failed' if problems else 'passed'}")
    return 1 if problems else 0


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if sys.argv[1] == "--self-test":
        return self_test()
    engine = pathlib.Path(sys.argv[1])
    if not engine.is_dir():
        print(f"check_layers: {engine} is no folder", file=sys.stderr)
        return 2
    faults, met, files = check(engine, KNOWN_UPWARD)
    for fault in faults:
        print(fault)
    for gone in sorted(KNOWN_UPWARD - met):
        print(f"check_layers: {gone[0]} no longer includes {gone[1]}: take it off KNOWN_UPWARD")
        faults.append(gone)
    print(
        f"check_layers: {files} files, {len(faults)} faults, "
        f"{len(met)} known upward includes still to be moved"
    )
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
