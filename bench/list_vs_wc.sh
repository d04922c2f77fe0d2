#!/usr/bin/env bash
# velloc-split --list beside wc -l on one novel, interleaved: the median wall time of each and
# their ratio (the list should take at most twice wc -l). Each format is timed; output goes to
# /dev/null, as a script that reads the list would take it.
#   bench/list_vs_wc.sh VELLOC_SPLIT NOVEL [ROUNDS]
set -euo pipefail
binary=$1 novel=$2 rounds=${3:-9}
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
cat "$novel" >/dev/null # into the page cache first
for ((r = 0; r < rounds; r++)); do
    echo "$(ms wc -l "$novel") $(ms "$binary" --list "$novel") $(ms "$binary" --list --format=tsv "$novel") $(ms "$binary" --list --format=json "$novel")"
done | python3 -c '
import statistics, sys
rows = [list(map(int, line.split())) for line in sys.stdin]
m = [statistics.median(column) for column in zip(*rows)]
print(f"{len(rows)} rounds, median ms: wc -l {m[0]:.0f}; --list text {m[1]:.0f} "
      f"({m[1] / max(m[0], 1):.2f}x), tsv {m[2]:.0f} ({m[2] / max(m[0], 1):.2f}x), "
      f"json {m[3]:.0f} ({m[3] / max(m[0], 1):.2f}x)")'
