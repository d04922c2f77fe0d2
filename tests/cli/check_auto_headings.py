#!/usr/bin/env python3
"""The heading form found from the novel, held to its promise on the development set of real
novels: `-e auto --auto-headings` with no other option misses at most 1 % of the true headings,
takes at most 0.5 % false ones and flags at most 1 % of the true ones.

Usage: check_auto_headings.py VELLOC_SPLIT NOVELS_DIR. Exits 77 (skipped) when NOVELS_DIR, the set
with its measure.py, is not there.
"""
import pathlib
import re
import subprocess
import sys

SKIPPED = 77


def main() -> int:
    binary, novels = sys.argv[1], pathlib.Path(sys.argv[2])
    measure = novels / "measure.py"
    if not measure.is_file():
        print(f"check_auto_headings: no development set at {novels}")
        return SKIPPED
    run = subprocess.run([sys.executable, str(measure), binary, "-e", "auto", "--auto-headings"],
                         capture_output=True, text=True, check=False)
    print(run.stdout, end="")
    print(run.stderr, end="", file=sys.stderr)
    total = re.search(r"^SUM .*found (\d+) / true (\d+) / missed (\d+) / false (\d+) / "
                      r"flagged on true headings (\d+)", run.stdout, re.MULTILINE)
    if run.returncode != 0 or total is None:
        print("check_auto_headings: measure.py gave no sum", file=sys.stderr)
        return 1
    found, true, missed, false, flagged = (int(group) for group in total.groups())
    faults = []
    if true == 0:
        faults.append("the set has no true heading")
    else:
        if missed > true * 0.01:
            faults.append(f"missed {missed} of {true} true headings (at most 1 %)")
        if false > true * 0.005:
            faults.append(f"{false} false headings (at most 0.5 % of {true})")
        if flagged > true * 0.01:
            faults.append(f"{flagged} true headings flagged (at most 1 %)")
    for fault in faults:
        print(f"check_auto_headings: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
