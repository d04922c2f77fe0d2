#!/usr/bin/env python3
"""The encoding targets, side by side in one run:

- the 200 MB / 20,000 chapters novel in UTF-8, UTF-16 LE and GB18030 (`-e NAME`) against the
  same novel in GBK (no option): each within 1.15x;
- `-e auto` on each of them against the same split with `-e NAME`: at most +10 %; the same for
  the chapter list (`--list`) of the UTF-8 novel;
- GBK -> UTF-8 conversion of the 200 MB / 20 chapters novel (`--output-encoding utf-8`) against
  `iconv -f CP936 -t UTF-8` of the same file into a file: within 0.5x;
- the peak RSS of every run, also of the 200 MB novel without line feeds in UTF-16 LE: at most
  16 MiB.

Rounds are interleaved; medians are reported. The derived novels are made from the GBK ones of
make_novel.py with iconv (bench/inputs/<name>.<encoding>.txt) and remade when older than their
source. Writes bench/out/ENCODINGS.md and, unless --quick, the encodings section of
bench/RESULTS.md (which run_peers.py keeps when it rewrites the rest); measure on a quiet
machine only.

    bench/run_encodings.py [--build build/release] [--rounds 5] [--quick]

--quick runs two rounds on the 10 MB novel instead: a check that the script works, not figures.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ICONV_NAMES = {"utf-8": "UTF-8", "utf-16le": "UTF-16LE", "gb18030": "GB18030"}


def derived(source, encoding):
    path = source[: -len(".txt")] + "." + encoding + ".txt"
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(source):
        with open(path + ".part", "wb") as out:
            subprocess.run(["iconv", "-f", "CP936", "-t", ICONV_NAMES[encoding], source],
                           stdout=out, check=True)
        os.replace(path + ".part", path)
    return path


def measure(measurer, command, result_dir):
    result = os.path.join(result_dir, "result")
    subprocess.run([measurer, "-o", result, "--"] + command,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(result) as f:
        seconds, rss, status = f.read().split()
    return float(seconds), int(rss), status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--quick", action="store_true")
    args = parser.parse_args()
    velloc = os.path.join(args.build, "cli", "velloc-split")
    measurer = os.path.join(args.build, "bench", "velloc_measure")
    inputs = os.path.join(HERE, "inputs")
    many, few, no_lf = (("novel-10m-3000",) * 3 if args.quick else
                        ("novel-200m-20000", "novel-200m-20", "novel-200m-no-lf"))
    rounds = 2 if args.quick else args.rounds
    subprocess.run([sys.executable, os.path.join(HERE, "make_novel.py"), many, few, no_lf],
                   check=True, stdout=subprocess.DEVNULL)
    gbk = os.path.join(inputs, many + ".txt")
    novels = {"gbk": gbk}
    for encoding in ICONV_NAMES:
        novels[encoding] = derived(gbk, encoding)
    few_gbk = os.path.join(inputs, few + ".txt")
    no_lf_utf16 = derived(os.path.join(inputs, no_lf + ".txt"), "utf-16le")

    work = tempfile.mkdtemp(prefix="velloc-enc-", dir=os.path.join(HERE, "out")
                            if os.path.isdir(os.path.join(HERE, "out")) else None)
    runs = {}

    def split(label, novel, options):
        out = novel[: -len(".txt")]
        subprocess.run(["rm", "-rf", out], check=True)
        seconds, rss, status = measure(measurer, [velloc] + options + [novel], work)
        subprocess.run(["rm", "-rf", out], check=True)
        runs.setdefault(label, []).append((seconds, rss, status))

    for _ in range(rounds):
        for encoding, novel in novels.items():
            split(encoding, novel, [] if encoding == "gbk" else ["-e", encoding])
            split(encoding + " auto", novel, ["-e", "auto"])
        # The list reads with auto as the split does: the sample, not the whole novel first.
        list_options = ["--list", "--format=tsv"]
        split("utf-8 list", novels["utf-8"], list_options + ["-e", "utf-8"])
        split("utf-8 list auto", novels["utf-8"], list_options + ["-e", "auto"])
        split("gbk -> utf-8", few_gbk, ["--output-encoding", "utf-8"])
        target = os.path.join(work, "iconv-out.txt")
        seconds, rss, status = measure(
            measurer, ["sh", "-c", 'iconv -f CP936 -t UTF-8 "$0" > "$1"', few_gbk, target], work)
        os.remove(target)
        runs.setdefault("iconv -f CP936 -t UTF-8", []).append((seconds, rss, status))
        split("utf-16le, no line feed", no_lf_utf16, ["-e", "utf-16le"])

    def median(label):
        return statistics.median(r[0] for r in runs[label])

    def peak(label):
        return max(r[1] for r in runs[label])

    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    lines = [f"## Encodings ({'quick check, not figures' if args.quick else f'{rounds} rounds'})",
             "", f"velloc-split: `{os.path.relpath(velloc, ROOT)}` at commit {commit}"
             f"{' with uncommitted changes' if dirty else ''}; "
             f"load average at the end {os.getloadavg()[0]:.2f}; written by "
             "`bench/run_encodings.py`.", "",
             "| run | median s | peak RSS KiB | statuses | ratio | target |", "|---|---|---|---|---|---|"]
    for label in runs:
        ratio, target = "", ""
        if label in ICONV_NAMES:
            ratio, target = f"{median(label) / median('gbk'):.2f} x GBK", "<= 1.15"
        elif label.endswith(" auto"):
            base = label[: -len(" auto")]
            ratio, target = f"{100 * (median(label) / median(base) - 1):+.1f} %", "<= +10 %"
        elif label == "gbk -> utf-8":
            ratio = f"{median(label) / median('iconv -f CP936 -t UTF-8'):.2f} x iconv"
            target = "<= 0.5"
        statuses = ",".join(sorted({r[2] for r in runs[label]}))
        lines.append(f"| {label} | {median(label):.3f} | {peak(label)} | {statuses} | {ratio} | "
                     f"{target} |")
    text = "\n".join(lines) + "\n"
    os.makedirs(os.path.join(HERE, "out"), exist_ok=True)
    with open(os.path.join(HERE, "out", "ENCODINGS.md"), "w") as f:
        f.write(text)
    if not args.quick:
        results = os.path.join(HERE, "RESULTS.md")
        old = open(results).read() if os.path.exists(results) else "# Benchmark results\n"
        start, end = old.find(START), old.find(END)
        if start >= 0 and end > start:
            old = old[:start].rstrip("\n") + "\n" + old[end + len(END):]
        with open(results, "w") as f:
            f.write(old.rstrip("\n") + "\n\n" + START + "\n" + text + END + "\n")
    print(text)


START = "<!-- run_encodings.py -->"
END = "<!-- /run_encodings.py -->"


if __name__ == "__main__":
    main()
