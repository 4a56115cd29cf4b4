#!/usr/bin/env bash
# How much faster than real time the simulated console runs (virtual seconds per host second,
# the "speedup" column). Reported, not enforced: the figure depends on the machine's load.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build.sh build
if [ -x build/tests/platform/scheduler_bench ]; then
    build/tests/platform/scheduler_bench --benchmark_min_time=0.5
else
    echo "scheduler_bench not built (Google Benchmark missing)"
fi
