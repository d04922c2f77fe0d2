#!/usr/bin/env python3
"""Velloc beside the floor (cp) and the tools people would use instead, on the same inputs.

    bench/run_peers.py [--rounds N] [--quick] [--inputs NAME,...] [--tools NAME,...] [--no-build]

Every round runs every tool once on every input, in an order that changes from round to round:
the inputs rotate, and on each input the first tool and the tool each one follows change. Before each run the previous output is deleted and `sync` is run, outside
the timing; the page cache stays warm (the inputs are read once before the first round). Each
run is timed as a whole process by bench's own launcher (velloc_measure), which also gives its
peak RSS. The table gives medians over the rounds; the ratios velloc/cp and velloc/csplit are
taken within each round and their median is given, since single runs on a shared machine vary.

A full run (the default) writes bench/RESULTS.md. A --quick run, or one limited to some inputs
or tools, writes bench/out/RESULTS-partial.md instead, so that RESULTS.md only ever holds a
full run.
"""

import argparse
import datetime
import math
import os
import platform
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = os.path.join(ROOT, "build", "release")
VELLOC = os.path.join(BUILD, "cli", "velloc-split")
MEASURE = os.path.join(BUILD, "bench", "velloc_measure")
OUT = os.path.join(HERE, "out")

sys.path.insert(0, HERE)
import make_novel  # noqa: E402

INPUTS = {
    "novel-10m-3000": "10 MB, 3,000 chapters",
    "novel-200m-20000": "200 MB, 20,000 chapters",
    "novel-200m-20": "200 MB, 20 chapters",
    "novel-200m-no-lf": "200 MB, no line feed at all",
}

# 第.*章 in code page 936 bytes: the novels are GBK, so a byte-level tool needs the GBK pattern.
PATTERN = b"\xb5\xda.*\xd5\xc2"
PATTERN_SHOWN = r"第.*章 as GBK bytes (\xB5\xDA.*\xD5\xC2)"
MAWK_PROGRAM = (b"/" + PATTERN + b"/ { if (out) close(out); out = sprintf(\"%s/%06d\", dir, ++n) }"
                b" out { print > out }")
C_LOCALE = {"LC_ALL": "C"}


class Tool:
    def __init__(self, name, shown, argv, output, env=None, makes_dir=True):
        self.name = name
        self.shown = shown  # the command as RESULTS.md gives it; NOVEL and OUT stand for paths
        self.argv = argv  # function (novel, out) -> argv
        self.output = output  # function (novel) -> the folder the tool writes into
        self.env = env or {}
        self.makes_dir = makes_dir  # whether the runner must create the output folder first


def velloc_output(novel):
    return os.path.splitext(novel)[0]


def peer_output(name):
    return lambda novel: os.path.join(OUT, name)


TOOLS = [
    Tool("velloc", "build/release/cli/velloc-split NOVEL   (chapters go to NOVEL without .txt)",
         lambda novel, out: [VELLOC, novel], velloc_output, makes_dir=False),
    Tool("cp", "cp NOVEL OUT/", lambda novel, out: ["cp", novel, out + "/"], peer_output("cp")),
    Tool("csplit",
         "LC_ALL=C csplit -s -z -n 6 -f OUT/c NOVEL '/PATTERN/' '{*}'",
         lambda novel, out: ["csplit", "-s", "-z", "-n", "6", "-f", os.path.join(out, "c"), novel,
                             b"/" + PATTERN + b"/", "{*}"],
         peer_output("csplit"), env=C_LOCALE),
    Tool("mawk",
         "LC_ALL=C mawk -v dir=OUT '/PATTERN/ { if (out) close(out); "
         "out = sprintf(\"%s/%06d\", dir, ++n) } out { print > out }' NOVEL",
         lambda novel, out: ["mawk", "-v", "dir=" + out, MAWK_PROGRAM, novel],
         peer_output("mawk"), env=C_LOCALE),
    Tool("python", "python3 bench/py_split.py NOVEL OUT",
         lambda novel, out: [sys.executable, os.path.join(HERE, "py_split.py"), novel, out],
         peer_output("python"), makes_dir=False),
]


def describe_build(binary):
    """The commit of the git work tree a binary was built in, when it lies in one."""
    tree = os.path.dirname(binary)
    while tree != os.path.dirname(tree) and not os.path.exists(os.path.join(tree, ".git")):
        tree = os.path.dirname(tree)
    try:
        commit = run_quiet(["git", "-C", tree, "rev-parse", "--short", "HEAD"]).strip()
        return f"built from commit {commit}"
    except (subprocess.CalledProcessError, FileNotFoundError):
        return "commit unknown"


def run_quiet(argv, **kwargs):
    return subprocess.run(argv, check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, **kwargs).stdout


def first_line(argv):
    try:
        return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              errors="replace").stdout.splitlines()[0].strip()
    except (OSError, IndexError):
        return "unknown"


def machine():
    cpu = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        mem_kib = int(f.readline().split()[1])
    df = run_quiet(["df", "-T", HERE]).splitlines()[-1].split()
    return {
        "cores (nproc)": run_quiet(["nproc"]).strip(),
        "CPU": cpu,
        "memory": f"{mem_kib / 1048576:.1f} GiB",
        "kernel": platform.release(),
        "file system of bench/": f"{df[1]} on {df[0]}",
        "csplit": first_line(["csplit", "--version"]),
        "mawk": first_line(["mawk", "-W", "version"]),
        "cp": first_line(["cp", "--version"]),
        "python": platform.python_version(),
    }


def measure(argv, env, timeout):
    """(wall seconds, peak RSS KiB, status) of one run of argv."""
    with tempfile.NamedTemporaryFile(prefix="velloc-measure-", delete=False) as f:
        result_path = f.name
    try:
        full_env = dict(os.environ, **env)
        proc = subprocess.run([MEASURE, "-t", str(timeout), "-o", result_path, "--"] + argv,
                              env=full_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if proc.returncode != 0:
            raise RuntimeError(f"velloc_measure failed: {proc.stderr.decode(errors='replace')}")
        with open(result_path) as f:
            wall, rss, status = f.read().split()
        return float(wall), int(rss), status, proc.stderr.decode(errors="replace")
    finally:
        os.unlink(result_path)


def tool_order(tools, turn):
    """The tools in the order of one turn. Both the first tool and the step between neighbours
    change from turn to turn, so that no tool runs after the same other tool every time: a run
    can be slowed by what ran just before it (on this kind of machine, writing into page cache
    right after a long run has given memory back is several times slower for a while)."""
    n = len(tools)
    steps = [s for s in range(1, n) if math.gcd(s, n) == 1] or [1]
    step = steps[turn % len(steps)]
    return [tools[(turn + j * step) % n] for j in range(n)]


def clear(path, make):
    shutil.rmtree(path, ignore_errors=True)
    if make:
        os.makedirs(path)
    subprocess.run(["sync"], check=True)


def output_size(path):
    files = 0
    total = 0
    for entry in os.scandir(path):
        if entry.is_file():
            files += 1
            total += entry.stat().st_size
    return files, total


def warm(paths):
    for path in paths:
        with open(path, "rb") as f:
            while f.read(1 << 24):
                pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--quick", action="store_true", help="2 rounds; writes a partial result")
    parser.add_argument("--inputs", help="comma-separated subset of " + ",".join(INPUTS))
    parser.add_argument("--tools", help="comma-separated subset of " +
                        ",".join(t.name for t in TOOLS))
    parser.add_argument("--timeout", type=float, default=300,
                        help="seconds after which one run is killed (default 300)")
    parser.add_argument("--once-over", type=float, default=60,
                        help="a tool whose first run on an input takes longer than this many "
                             "seconds is not run again on it (default 60)")
    parser.add_argument("--no-build", action="store_true", help="skip the release build")
    parser.add_argument("--baseline", metavar="VELLOC_SPLIT",
                        help="another build of velloc-split (say, of an older commit) to run "
                             "beside this one, as the tool 'baseline'")
    args = parser.parse_args()

    rounds = 2 if args.quick else args.rounds
    inputs = args.inputs.split(",") if args.inputs else list(INPUTS)
    tools = [t for t in TOOLS if not args.tools or t.name in args.tools.split(",")]
    if args.baseline:
        baseline = os.path.abspath(args.baseline)
        if not os.access(baseline, os.X_OK):
            parser.error(f"--baseline: {baseline} is not a program")
        described = describe_build(baseline)
        tools.append(Tool("baseline", f"{baseline} NOVEL   ({described})",
                          lambda novel, out: [baseline, novel], velloc_output, makes_dir=False))
    full = not (args.quick or args.inputs or args.tools) and rounds >= 5
    for name in inputs:
        if name not in INPUTS:
            parser.error(f"unknown input {name}")

    if not args.no_build:
        print("building the release tree ...", flush=True)
        subprocess.run(["cmake", "--build", BUILD, "--target", "velloc-split", "velloc_measure"],
                       check=True, stdout=subprocess.DEVNULL)
    for needed in (VELLOC, MEASURE):
        if not os.path.exists(needed):
            sys.exit(f"run_peers: {needed} is missing: configure with "
                     "'cmake --preset release' and build first")
    commit = run_quiet(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"]).strip()
    dirty = run_quiet(["git", "-C", ROOT, "status", "--porcelain", "--", "engine", "cli"]).strip()

    novels = {name: make_novel.ensure(name, os.path.join(HERE, "inputs")) for name in inputs}
    sizes = {name: os.path.getsize(path) for name, path in novels.items()}
    warm(novels.values())

    floor = sorted(measure(["true"], {}, 10)[0] for _ in range(5))[2]

    times = {}  # (input, tool) -> [seconds]
    peaks = {}  # (input, tool) -> [KiB]
    by_round = {}  # (round, input, tool) -> seconds
    outputs = {}  # (input, tool) -> (files, bytes) after the first run
    notes = {}  # (input, tool) -> text
    stopped = set()
    started = datetime.datetime.now(datetime.timezone.utc)
    loads = [os.getloadavg()[0]]  # 1-minute load average before each round and at the end
    for r in range(rounds):
        if r > 0:
            loads.append(os.getloadavg()[0])
        order_in = inputs[r % len(inputs):] + inputs[:r % len(inputs)]
        for name in order_in:
            for tool in tool_order(tools, r + inputs.index(name)):
                key = (name, tool.name)
                if key in stopped:
                    continue
                out = tool.output(novels[name])
                clear(out, tool.makes_dir)
                wall, rss, status, err = measure(tool.argv(novels[name], out), tool.env,
                                                 args.timeout)
                print(f"[round {r + 1}/{rounds}] {name:17} {tool.name:7} {wall:8.3f} s "
                      f"{rss / 1024:8.1f} MiB  status {status}", flush=True)
                if status == "timeout":
                    notes[key] = f"killed after {args.timeout:.0f} s; not run again"
                    stopped.add(key)
                    times.setdefault(key, []).append(wall)
                    peaks.setdefault(key, []).append(rss)
                    continue
                # velloc ends a run that finds no heading (the novel without line feeds is one
                # line too long to be one) with status 5, its documented outcome.
                if status != "0" and not (tool.name in ("velloc", "baseline") and status == "5"):
                    sys.exit(f"run_peers: {tool.name} on {name} failed ({status}): {err}")
                times.setdefault(key, []).append(wall)
                peaks.setdefault(key, []).append(rss)
                by_round[(r, name, tool.name)] = wall
                if key not in outputs:
                    outputs[key] = output_size(out) if os.path.isdir(out) else (0, 0)
                if r == 0 and wall > args.once_over and rounds > 1:
                    notes[key] = f"took over {args.once_over:.0f} s, so run once only"
                    stopped.add(key)
                clear(out, False)
    finished = datetime.datetime.now(datetime.timezone.utc)
    loads.append(os.getloadavg()[0])

    full = full and not args.no_build  # a result must come from the tree it names
    report = render(inputs, tools, sizes, times, peaks, by_round, outputs, notes, rounds, floor,
                    commit, dirty, started, finished, full, built=not args.no_build,
                    loads=loads)
    print()
    print(report)
    target = os.path.join(HERE, "RESULTS.md") if full else os.path.join(OUT, "RESULTS-partial.md")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    # The sections of run_encodings.py and memory_chapters.py are their own: they stay as those
    # scripts last wrote them.
    if full and os.path.exists(target):
        with open(target) as f:
            old = f.read()
        for start_mark, end_mark in ((ENCODINGS_START, ENCODINGS_END),
                                     (MEMORY_START, MEMORY_END)):
            start, end = old.find(start_mark), old.find(end_mark)
            if start >= 0 and end > start:
                report = report.rstrip("\n") + "\n\n" + old[start:end + len(end_mark)] + "\n"
    with open(target, "w") as f:
        f.write(report)
    print(f"written to {os.path.relpath(target, ROOT)}")


ENCODINGS_START = "<!-- run_encodings.py -->"
ENCODINGS_END = "<!-- /run_encodings.py -->"
MEMORY_START = "<!-- memory_chapters.py -->"  # bench/memory_chapters.py's section
MEMORY_END = "<!-- /memory_chapters.py -->"


def ratio_median(by_round, rounds, name, a, b):
    values = [by_round[(r, name, a)] / by_round[(r, name, b)] for r in range(rounds)
              if (r, name, a) in by_round and (r, name, b) in by_round]
    return (statistics.median(values), len(values)) if values else (None, 0)


def render(inputs, tools, sizes, times, peaks, by_round, outputs, notes, rounds, floor, commit,
           dirty, started, finished, full, built, loads):
    lines = ["# Benchmark results", ""]
    lines.append("Written by `bench/run_peers.py` from the run described here; do not edit by "
                 "hand. " + ("A full run." if full else "A partial run (not the full benchmark)."))
    lines += ["", "## Run", ""]
    lines.append(f"- date: {started:%Y-%m-%d %H:%M} to {finished:%H:%M} UTC")
    lines.append(f"- velloc commit measured: `{commit}`" +
                 (" with uncommitted changes in engine/ or cli/" if dirty else "") +
                 ("" if built else " (binary NOT rebuilt by this run: --no-build)"))
    lines.append(f"- rounds: {rounds}; each round runs every tool once on every input, in an order "
                 "that changes each round (no tool always follows the same one); output deleted and `sync` run before each run, outside the timing; "
                 "inputs in the page cache")
    lines.append(f"- timing: whole process, wall clock, by `velloc_measure` (fork, exec, wait4); "
                 f"starting and reaping `true` takes {floor * 1000:.1f} ms (median of 5), "
                 "included in every figure below")
    lines.append("- 1-minute load average before each round, then at the end: " +
                 ", ".join(f"{load:.2f}" for load in loads) +
                 " (the machine has other users; a load above the core count slows every tool)")
    for key, value in machine().items():
        lines.append(f"- {key}: {value}")

    lines += ["", "## Commands", "",
              f"NOVEL is the input, OUT an empty folder, PATTERN is {PATTERN_SHOWN}.", ""]
    for tool in tools:
        env = " ".join(f"{k}={v}" for k, v in tool.env.items())
        lines.append(f"- {tool.name}: `{tool.shown}`" + (f" (environment {env})" if env and
                                                         env not in tool.shown else ""))

    lines += ["", "## Times", "",
              "| input | tool | median s | fastest–slowest s | MB/s | peak RSS MiB | runs | "
              "files written | bytes written |",
              "|---|---|---|---|---|---|---|---|---|"]
    for name in inputs:
        for tool in tools:
            key = (name, tool.name)
            if key not in times:
                continue
            t = times[key]
            median = statistics.median(t)
            files, written = outputs.get(key, ("–", "–"))
            runs = str(len(t)) + (f" ({notes[key]})" if key in notes else "")
            lines.append(f"| {INPUTS[name]} | {tool.name} | {median:.3f} | {min(t):.3f}–{max(t):.3f}"
                         f" | {sizes[name] / 1e6 / median:.0f} | {max(peaks[key]) / 1024:.1f} | "
                         f"{runs} | {files} | {written} |")

    lines += ["", "## Ratios (taken within each round, median over the rounds)", "",
              "| input | velloc / cp | velloc / csplit | velloc / mawk | velloc / python |",
              "|---|---|---|---|---|"]
    for name in inputs:
        cells = []
        for peer in ("cp", "csplit", "mawk", "python"):
            value, count = ratio_median(by_round, rounds, name, "velloc", peer)
            if value is None:
                cells.append("–")
                continue
            cells.append((f"{value:.2f}" if value >= 0.1 else f"{value:.2g}") +
                         (f" ({count} round{'s' if count > 1 else ''})" if count != rounds else ""))
        lines.append(f"| {INPUTS[name]} | " + " | ".join(cells) + " |")

    if any(tool.name == "baseline" for tool in tools):
        lines += ["", "## This build beside the baseline (velloc / baseline, within each round)",
                  "", "| input | velloc / baseline |", "|---|---|"]
        for name in inputs:
            value, count = ratio_median(by_round, rounds, name, "velloc", "baseline")
            lines.append(f"| {INPUTS[name]} | " + ("–" if value is None else f"{value:.2f}" + (
                f" ({count} rounds)" if count != rounds else "")) + " |")

    lines += ["", "## Targets", ""]
    checks = []

    def check(what, name, peer, limit):
        value, _ = ratio_median(by_round, rounds, name, "velloc", peer)
        if value is not None:
            checks.append(f"- {what}: velloc / {peer} = {value:.2f}, target at most {limit}: "
                          + ("met" if value <= limit else "**not met**"))

    if "novel-200m-20" in inputs:
        check("200 MB, 20 chapters", "novel-200m-20", "cp", 2)
    for name in ("novel-200m-20000", "novel-10m-3000"):
        if name in inputs:
            check(INPUTS[name], name, "csplit", 0.5)
    for name in inputs:
        key = (name, "velloc")
        if key in peaks:
            peak = max(peaks[key]) / 1024
            checks.append(f"- peak memory, {INPUTS[name]}: {peak:.1f} MiB, target at most 16 MiB: "
                          + ("met" if peak <= 16 else "**not met**"))
    lines += checks
    lines += ["", "Files written: velloc and python write the chapters from the first heading on "
              "and drop the preface; csplit keeps the preface as its first file; csplit and mawk "
              "also cut at long ordinary lines that hold 第 and 章 (the pattern has no length "
              "limit), so they write more files. On the input without a line feed the whole "
              "file is one line, too long for a heading: velloc and python write nothing, "
              "csplit and mawk hold that one line in memory.", ""]
    return "\n".join(lines)


if __name__ == "__main__":
    main()
