#!/usr/bin/env bash
# Fuzzes the three file loaders on the simulated console, 60 seconds per target by default.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${DAYPLATE_FUZZ_SECONDS:-60}
for format in settings month countdown; do
    scripts/fuzz.sh "tests/fuzz/fuzz_$format" "tests/fuzz/corpus/$format" "$seconds" "found a fault"
done
