#!/usr/bin/env bash
# Fuzzes the three file loaders on the simulated console, the monthly file again in the kanji
# edition (its cut keeps two-byte characters whole), the kanji edition's glyph file (as a
# day's reload and the checker read it), the calendar import's parse path and
# the regions' window lines: a fixed number of runs from a fixed seed each (scripts/fuzz.sh;
# DAYPLATE_FUZZ_RANDOM_SECONDS=N searches N seconds a target from a new seed instead).
set -euo pipefail
cd "$(dirname "$0")/../.."
# About a minute each on one core; a month or countdown input costs twice a settings one.
declare -A runs=([settings]=30000 [month]=15000 [countdown]=15000)
for format in settings month countdown; do
    scripts/fuzz.sh "tests/fuzz/fuzz_$format" "tests/fuzz/corpus/$format" \
        "${DAYPLATE_FUZZ_RUNS:-${runs[$format]}}" "found a fault"
done
scripts/fuzz.sh tests/fuzz/fuzz_month_kanji tests/fuzz/corpus/month "${DAYPLATE_FUZZ_RUNS:-15000}" \
    "found a fault"
scripts/fuzz.sh tests/fuzz/fuzz_glyph_file tests/fuzz/corpus/glyph_file "${DAYPLATE_GLYPH_FUZZ_RUNS:-3000}" \
    "found a fault"
scripts/fuzz.sh tests/fuzz/fuzz_import tests/fuzz/corpus/import "${DAYPLATE_IMPORT_FUZZ_RUNS:-30000}" \
    "found a fault"
scripts/fuzz.sh tests/fuzz/fuzz_region_window tests/fuzz/corpus/region_window \
    "${DAYPLATE_REGION_FUZZ_RUNS:-300000}" "found a fault"
