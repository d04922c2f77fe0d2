#!/usr/bin/env python3
"""Peak memory of every output of velloc-split on a novel of 400,000 tiny chapters.

README gives memory figures per chapter; this measures them where the chapters dominate: each
chapter is a heading and one short line (about 20 bytes), so the novel is small (8 MB) and any
per-chapter cost shows at once. Each run is measured by velloc_measure (peak RSS of the process
alone), one run per case: peak memory does not depend on the machine's load.

    bench/memory_chapters.py [--binary VELLOC_SPLIT] [--measure VELLOC_MEASURE]
                             [--chapters N] [--work DIR] [--baseline BINARY [--baseline-name N]]
                             [--write]

--baseline runs another build of velloc-split (an older commit's, say) on every case as well, and
the table gives both figures.

--work is where the novel and its chapters go (a tmpfs such as /dev/shm makes the 400,000
files quick to write and remove; a file's pages there are no part of the process's RSS).

--write puts the table into bench/RESULTS.md, between its markers (run_peers.py keeps that
section as it is); without it the table is only printed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
START = "<!-- memory_chapters.py -->"
END = "<!-- /memory_chapters.py -->"

# case: (options, what README said of it before these figures, what it says now)
CASES = [
    ("split", [], "about 10 MiB peak, and 16 bytes a chapter (suspects' count)",
     "about 10 MiB peak on the 200 MB novels; 16 bytes a chapter kept and 8 more at the end:"
     " about 27 bytes a chapter, 19.9 MiB for 400,000"),
    ("split --strict (corrections)", ["--strict"],
     "8 bytes a chapter for the heading's line number", "8 bytes a chapter (measured 8 to 11)"),
    ("split --not-heading=1 (corrections)", ["--not-heading=1"],
     "8 bytes a chapter for the heading's line number", "8 bytes a chapter (measured 8 to 11)"),
    ("split --volume-keywords", ["--volume-keywords=第 卷"], "nothing", "nothing"),
    ("--epub", ["--epub"], "about 100 bytes a chapter, 59 MiB for 400,000",
     "about 40 bytes a chapter, 36 MiB for 400,000"),
    ("--epub-only", ["--epub-only"], "nothing", "32 MiB for 400,000"),
    ("--list", ["--list"],
     "about 270 bytes a chapter beyond the split's, 123 MiB for 400,000, in every format",
     "about 105 bytes a chapter beyond the split's, 60 MiB for 400,000, in every format"),
    ("--list --format=tsv", ["--list", "--format=tsv"], "as --list", "as --list"),
    ("--list --format=json", ["--list", "--format=json"], "as --list", "as --list"),
]


def shown(path):
    """A path inside the repository relative to it, any other as it is."""
    path = os.path.abspath(path)
    inside = os.path.commonpath([path, ROOT]) == ROOT
    return os.path.relpath(path, ROOT) if inside else path


def make_novel(path, chapters):
    """GBK: a line of preface, then per chapter 第N章 and one line of text; a volume line every
    1,000 chapters (read as a volume only with --volume-keywords)."""
    with open(path, "wb") as f:
        f.write("书名：小\r\n".encode("gbk"))
        for n in range(1, chapters + 1):
            if n % 1000 == 1:
                f.write(f"第{n // 1000 + 1}卷\r\n".encode("gbk"))
            f.write(f"第{n}章\r\n".encode("gbk"))
            f.write(b"x\r\n")


def measure(measure_bin, binary, args, cwd):
    result = os.path.join(cwd, "result.txt")
    with open(os.devnull, "wb") as null:
        subprocess.run([measure_bin, "-o", result, "--", binary] + args, cwd=cwd, stdout=null,
                       stderr=null, check=True)
    with open(result) as f:
        seconds, kib, status = f.read().split()
    return float(seconds), int(kib), status


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build/dev/cli/velloc-split"))
    parser.add_argument("--measure", default=os.path.join(ROOT, "build/dev/bench/velloc_measure"))
    parser.add_argument("--chapters", type=int, default=400_000)
    parser.add_argument("--work", default=None)
    parser.add_argument("--baseline", default=None)
    parser.add_argument("--baseline-name", default="baseline")
    parser.add_argument("--write", action="store_true")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    rows = []
    with tempfile.TemporaryDirectory(prefix="velloc-memory-", dir=args.work) as work:
        novel = os.path.join(work, "n.txt")
        make_novel(novel, args.chapters)
        size = os.path.getsize(novel)
        binaries = [binary] + ([os.path.abspath(args.baseline)] if args.baseline else [])
        first = {}
        for name, options, said, says in CASES:
            figures = []
            for index, program in enumerate(binaries):
                for leftover in ("n", "n.epub"):
                    target = os.path.join(work, leftover)
                    if os.path.isdir(target):
                        shutil.rmtree(target)
                    elif os.path.exists(target):
                        os.remove(target)
                seconds, kib, status = measure(args.measure, program, options + ["n.txt"], work)
                first.setdefault(index, kib)
                per = (kib - first[index]) * 1024 / args.chapters
                figures.append((kib / 1024, per, status))
                print(f"{name:40} {shown(program):40} {kib / 1024:7.1f} MiB"
                      f"  {per:+7.1f} B/chapter  status {status}", flush=True)
            rows.append((name, figures, said, says))
        # The split's own cost a chapter: the same novel with half the chapters. (Against a novel
        # of very few chapters the read blocks and batches a long novel fills would count too.)
        SMALL = args.chapters // 2
        small_novel = os.path.join(work, "small", "n.txt")
        os.makedirs(os.path.dirname(small_novel))
        make_novel(small_novel, SMALL)
        _, small_kib, _ = measure(args.measure, binary, ["n.txt"], os.path.dirname(small_novel))
        split_kib = rows[0][1][0][0] * 1024
        small = (small_kib / 1024, (split_kib - small_kib) * 1024 / (args.chapters - SMALL))
        print(f"split of {SMALL} chapters: {small[0]:.1f} MiB; {small[1]:.1f} B/chapter")
    lines = [
        START,
        "",
        f"## Memory on {args.chapters:,} tiny chapters",
        "",
        f"Written by `bench/memory_chapters.py`: velloc commit `{commit}`"
        + (" with local changes" if dirty else "")
        + f", `{shown(binary)}`; a GBK novel of {size:,} bytes, each chapter a"
        " heading and one line of text, a volume line every 1,000 chapters. Peak RSS of the"
        " process by `velloc_measure`; \"a chapter\" is the peak above the plain split's,"
        " divided by the chapters.",
    ]
    small_mib, small_per = small
    lines[-1] += (f" The plain split of the same kind of novel with half the chapters peaks at"
                  f" {small_mib:.1f} MiB: the split itself costs about {small_per:.0f} bytes a"
                  " chapter.")
    if args.baseline:
        lines[-1] += (f" The baseline is `{args.baseline_name}`"
                      f" (`{shown(args.baseline)}`).")
        lines += [
            "",
            f"| output | peak RSS MiB | bytes a chapter over the split | status"
            f" | {args.baseline_name}: peak RSS MiB | {args.baseline_name}: bytes a chapter"
            " | README said | README says |",
            "|---|---|---|---|---|---|---|---|",
        ]
        for name, figures, said, says in rows:
            (mib, per, status), (old_mib, old_per, _) = figures
            lines.append(f"| {name} | {mib:.1f} | {per:.0f} | {status} | {old_mib:.1f}"
                         f" | {old_per:.0f} | {said} | {says} |")
    else:
        lines += [
            "",
            "| output | peak RSS MiB | bytes a chapter over the split | status | README said"
            " | README says |",
            "|---|---|---|---|---|---|",
        ]
        for name, figures, said, says in rows:
            mib, per, status = figures[0]
            lines.append(f"| {name} | {mib:.1f} | {per:.0f} | {status} | {said} | {says} |")
    lines += ["", END]
    section = "\n".join(lines) + "\n"
    print()
    print(section)
    if args.write:
        target = os.path.join(HERE, "RESULTS.md")
        with open(target) as f:
            old = f.read()
        start, end = old.find(START), old.find(END)
        if start >= 0 and end > start:
            new = old[:start] + section.rstrip("\n") + old[end + len(END):]
        else:
            new = old.rstrip("\n") + "\n\n" + section
        with open(target, "w") as f:
            f.write(new)
        print(f"written to {os.path.relpath(target, ROOT)}")


if __name__ == "__main__":
    sys.exit(main())
