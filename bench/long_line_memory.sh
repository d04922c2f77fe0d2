#!/bin/sh
# Peak RSS of the list, an expression rule and the section words on a novel whose second line is
# one line of about 210 MB (GBK Chinese, 105 million characters), with a limit that makes it a
# heading candidate: what a run holds of a long line. Usage:
#   bench/long_line_memory.sh VELLOC_SPLIT [WORK_FOLDER]
set -eu
split=$1
work=${2:-/tmp/velloc-long-line}
mkdir -p "$work"
novel=$work/long.txt
if [ ! -f "$novel" ]; then
    python3 - "$novel" <<'PY'
import sys
body = ("这是一段很长的正文没有换行" * 1000).encode("gbk")
with open(sys.argv[1], "wb") as f:
    f.write("第一章 开始\r\n短的一行\r\n".encode("gbk"))
    for _ in range(210_000_000 // len(body)):
        f.write(body)
    f.write("\r\n第二章 结束\r\n尾\r\n".encode("gbk"))
PY
fi
echo "| options | peak RSS KiB | status |"
echo "|---|---|---|"
for options in "" "--list" "--rule=^第.章" "--sections" "--list --rule=^第.章" "--list --sections"; do
    rm -rf "$work/long"
    # shellcheck disable=SC2086 # the options are words
    /usr/bin/time -f "%M %x" -o "$work/time.txt" "$split" -l 100000000 $options "$novel" \
        >/dev/null 2>&1 || true
    last=$(tail -n 1 "$work/time.txt") # after "Command exited with …" when it failed
    peak=${last% *}
    status=${last#* }
    echo "| -l 100000000 $options | $peak | $status |"
done
rm -rf "$work/long"
