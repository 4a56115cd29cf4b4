#!/usr/bin/env bash
# Fuzzes the checker against the loaders: whatever a generated stick holds, what the checker
# says is shown on a date must be what the loaders put in the list. 30 seconds by default.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${DAYPLATE_CHECK_FUZZ_SECONDS:-30}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DDAYPLATE_FUZZ=ON -DDAYPLATE_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build-fuzz -j 4 --target check_differential_fuzz
work=build-fuzz/runs/check_differential
rm -rf "$work"
mkdir -p "$work/corpus"
log="$work/log.txt"
if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build-fuzz/tests/checker/check_differential_fuzz -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" tests/checker/fuzz_corpus \
    >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "check_differential_fuzz found a disagreement; the input is in $work/"
    exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
echo "check_differential_fuzz: $runs executions in $seconds s"
