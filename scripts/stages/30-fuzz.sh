#!/usr/bin/env bash
# Fuzzes the three file loaders on the simulated console: a clang build of its own with
# libFuzzer, ASan and UBSan, then 60 seconds per target from the committed seed corpus.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${DAYPLATE_FUZZ_SECONDS:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DDAYPLATE_FUZZ=ON -DDAYPLATE_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
targets=(settings month countdown)
cmake --build build-fuzz -j 4 --target "${targets[@]/#/fuzz_}"
work=build-fuzz/runs
for target in "${targets[@]}"; do
    rm -rf "$work/$target"
    mkdir -p "$work/$target/corpus"
    log="$work/$target/log.txt"
    if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$target/" "$work/$target/corpus" "tests/fuzz/corpus/$target" \
        >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz_$target found a fault; the input is in $work/$target/"
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: $runs executions in $seconds s ($((runs * 60 / seconds)) per minute)"
done
