#!/usr/bin/env bash
# Fuzzes the checker against the loaders: whatever a generated stick holds, what the checker
# says is shown on a date must be what the loaders put in the list. 2,000 runs from a fixed seed
# by default (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/fuzz.sh tests/checker/check_differential_fuzz tests/checker/fuzz_corpus \
    "${DAYPLATE_CHECK_FUZZ_RUNS:-2000}" "found a disagreement"
