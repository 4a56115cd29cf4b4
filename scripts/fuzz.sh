#!/usr/bin/env bash
# Builds one libFuzzer target in a clang build of its own (ASan + UBSan) and runs it for a while
# from its committed seed corpus; an input that breaks it is kept in build-fuzz/runs/<target>/.
#   scripts/fuzz.sh <program, as a path in build-fuzz> <seed corpus> <seconds> <what a failure is>
set -euo pipefail
cd "$(dirname "$0")/.."
program=$1 seeds=$2 seconds=$3 failure=$4
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DDAYPLATE_FUZZ=ON -DDAYPLATE_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
target=${program##*/}
cmake --build build-fuzz -j 4 --target "$target"
work=build-fuzz/runs/$target
rm -rf "$work"
mkdir -p "$work/corpus"
log="$work/log.txt"
if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/$program" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target $failure; the input is in $work/"
    exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
echo "$target: $runs executions in $seconds s ($((runs * 60 / seconds)) per minute)"
