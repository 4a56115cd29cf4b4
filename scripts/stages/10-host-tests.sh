#!/usr/bin/env bash
# The unit and scenario tests on the simulated console: a plain build, then ASan + UBSan.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)
scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"
scripts/build.sh build-asan -DDAYPLATE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
