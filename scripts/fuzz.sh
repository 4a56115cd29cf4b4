#!/usr/bin/env bash
# Builds one libFuzzer target in a clang build of its own (ASan + UBSan) and runs it for a while
# from its committed seed corpus; an input that breaks it is kept in build-fuzz/runs/<target>/.
#   scripts/fuzz.sh <program, as a path in build-fuzz> <seed corpus> <runs> <what a failure is>
# A run tries the same inputs every time: a fixed seed and a fixed number of runs, so that a
# test run never passes or fails by luck. DAYPLATE_FUZZ_RANDOM_SECONDS=N searches further
# instead: N seconds per target from a seed of the moment, printed so that a find can be replayed.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$1 seeds=$2 runs=$3 failure=$4
if [ -n "${DAYPLATE_FUZZ_RANDOM_SECONDS:-}" ]; then
    seed=$(( $(date +%s) % 1000000 + 2 ))
    limit=(-max_total_time="$DAYPLATE_FUZZ_RANDOM_SECONDS")
else
    seed=1
    limit=(-runs="$runs")
fi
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
started=$SECONDS
if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/$program" -seed="$seed" "${limit[@]}" -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target $failure (seed $seed); the input is in $work/"
    exit 1
fi
executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
echo "$target: $executed executions from seed $seed in $((SECONDS - started)) s"
