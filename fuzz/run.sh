#!/usr/bin/env bash
# Builds the fuzz targets with clang 14 (libFuzzer, address and undefined-behaviour sanitizers)
# and runs each for a bounded time. Usage: fuzz/run.sh [seconds per target, default 60]
# A crash, hang or memory blow-up fails the script; the input is kept under build/fuzz/artifacts/
# and should become a regression test named after the fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build/fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS="$flags" -DVELLOC_BUILD_GUI=OFF -DVELLOC_BUILD_TESTS=OFF \
    -DVELLOC_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" --target reader_fuzzer split_fuzzer encoding_fuzzer heading_text_fuzzer
mkdir -p "$build/artifacts"
for target in reader_fuzzer split_fuzzer encoding_fuzzer heading_text_fuzzer; do
    # Work on a copy of the committed seeds so that the run adds nothing to the tree.
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
    echo "fuzz: $target for ${seconds}s"
    "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
        2>"$build/$target.log" || { tail -n 60 "$build/$target.log"; exit 1; }
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/$target.log" || true
done
