#!/usr/bin/env bash
# One velloc-split build on one novel, the plain split and the same split with OPTIONS,
# interleaved, each into a fresh output folder: the median wall times and their ratio, and the
# peak RSS of each when velloc_measure is given.
#   bench/options_split.sh BINARY NOVEL "OPTIONS" [ROUNDS] [VELLOC_MEASURE]
# For example, the --pad target (at most 1.3x the plain split, on the 20,000-chapter novel):
#   bench/options_split.sh build/release/cli/velloc-split \
#       bench/inputs/novel-200m-20000.txt "--pad" 9 build/release/bench/velloc_measure
set -euo pipefail
binary=$1 novel=$2 options=$3 rounds=${4:-9} measure=${5:-}
out=${novel%.*}
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
cat "$novel" >/dev/null # into the page cache first
# shellcheck disable=SC2086 # OPTIONS is a list of words
for ((r = 0; r < rounds; r++)); do
    rm -rf "$out"; a=$(ms "$binary" "$novel")
    rm -rf "$out"; b=$(ms "$binary" $options "$novel")
    echo "$a $b"
done | python3 -c '
import statistics, sys
rows = [list(map(int, line.split())) for line in sys.stdin]
plain, other = (statistics.median(column) for column in zip(*rows))
print(f"{len(rows)} rounds, median ms: plain {plain:.0f}, with options {other:.0f} "
      f"({other / plain:.2f}x)")'
if [[ -n $measure ]]; then
    result=$(mktemp)
    # velloc_measure writes "<wall seconds> <peak RSS KiB> <status>" to its result file.
    peak() {
        rm -rf "$out"
        "$measure" -o "$result" -- "$@" >/dev/null 2>&1 || true
        read -r wall kib status <"$result"
        echo "$((kib / 1024)) MiB peak RSS ($kib KiB; ${wall} s, status $status)"
    }
    echo "plain: $(peak "$binary" "$novel")"
    # shellcheck disable=SC2086
    echo "with options: $(peak "$binary" $options "$novel")"
    rm -f "$result"
fi
rm -rf "$out" "$out.epub"
