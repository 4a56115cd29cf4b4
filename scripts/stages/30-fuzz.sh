#!/usr/bin/env bash
# Fuzzes the three file loaders on the simulated console, 60 seconds per target by default, and
# the calendar import's parse path, 20 seconds by default, and the regions' window lines, 10.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${DAYPLATE_FUZZ_SECONDS:-60}
for format in settings month countdown; do
    scripts/fuzz.sh "tests/fuzz/fuzz_$format" "tests/fuzz/corpus/$format" "$seconds" "found a fault"
done
scripts/fuzz.sh tests/fuzz/fuzz_import tests/fuzz/corpus/import "${DAYPLATE_IMPORT_FUZZ_SECONDS:-20}" \
    "found a fault"
scripts/fuzz.sh tests/fuzz/fuzz_region_window tests/fuzz/corpus/region_window \
    "${DAYPLATE_REGION_FUZZ_SECONDS:-10}" "found a fault"
