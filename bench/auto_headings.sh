#!/usr/bin/env bash
# --auto-headings beside the plain split of the same novel, interleaved round by round (the
# order within a round alternates), each run into a fresh output folder: the median wall times,
# the median of the per-round ratios, and the peak RSS of each run by velloc_measure. Prints a
# Markdown table (bench/RESULTS.md keeps one).
#   bench/auto_headings.sh BINARY VELLOC_MEASURE [ROUNDS] NOVEL...
# For example, on the benchmark novels (bench/make_novel.py novel-10m-3000 novel-200m-20000):
#   bench/auto_headings.sh build/release/cli/velloc-split build/release/bench/velloc_measure 15 \
#       bench/inputs/novel-10m-3000.txt bench/inputs/novel-200m-20000.txt
set -euo pipefail
binary=$1 measure=$2 rounds=$3
shift 3
result=$(mktemp)
trap 'rm -f "$result"' EXIT
# "<wall s> <peak RSS KiB>" of one run.
run() {
    rm -rf "$out"
    "$measure" -o "$result" -- "$@" >/dev/null 2>&1 || true
    read -r wall kib _ <"$result"
    echo "$wall $kib"
}
echo "| input | rounds | plain median s | --auto-headings median s | ratio (median of rounds) | plain peak RSS MiB | --auto-headings peak RSS MiB |"
echo "|---|---|---|---|---|---|---|"
for novel in "$@"; do
    out=${novel%.*}
    cat "$novel" >/dev/null # into the page cache first
    for ((r = 0; r < rounds; r++)); do
        if ((r % 2 == 0)); then
            a=$(run "$binary" "$novel"); b=$(run "$binary" --auto-headings "$novel")
        else
            b=$(run "$binary" --auto-headings "$novel"); a=$(run "$binary" "$novel")
        fi
        echo "$a $b"
    done | python3 -c '
import statistics, sys
name, rows = sys.argv[1], [list(map(float, line.split())) for line in sys.stdin]
plain = statistics.median(r[0] for r in rows)
auto = statistics.median(r[2] for r in rows)
ratio = statistics.median(r[2] / r[0] for r in rows)
print(f"| {name} | {len(rows)} | {plain:.3f} | {auto:.3f} | {ratio:.2f}x | "
      f"{max(r[1] for r in rows) / 1024:.1f} | {max(r[3] for r in rows) / 1024:.1f} |")' "$(basename "$novel")"
    rm -rf "$out"
done
