#!/usr/bin/env bash
# Two velloc-split builds side by side on one novel, interleaved, into a fresh output folder and
# again over the folder the run before left (a re-split): the median wall time of each.
#   bench/ab_split.sh OLD_BINARY NEW_BINARY NOVEL [ROUNDS]
set -euo pipefail
old=$1 new=$2 novel=$3 rounds=${4:-9}
out=${novel%.*}
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
cat "$novel" >/dev/null # into the page cache first
for ((r = 0; r < rounds; r++)); do
    rm -rf "$out"; a=$(ms "$old" "$novel"); b=$(ms "$old" "$novel")
    rm -rf "$out"; c=$(ms "$new" "$novel"); d=$(ms "$new" "$novel")
    echo "$a $c $b $d"
done | python3 -c '
import statistics, sys
rows = [list(map(int, line.split())) for line in sys.stdin]
m = [statistics.median(column) for column in zip(*rows)]
print(f"{len(rows)} rounds, median ms: fresh folder old {m[0]:.0f} new {m[1]:.0f} "
      f"({100 * (m[1] / m[0] - 1):+.1f} %); re-split old {m[2]:.0f} new {m[3]:.0f} "
      f"({100 * (m[3] / m[2] - 1):+.1f} %)")'
rm -rf "$out"
