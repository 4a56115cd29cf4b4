#!/usr/bin/env bash
# Fuzzes the journal's reader and the settling of what it says: whatever a stick's journal holds,
# nothing off the stick and none of the user's files on it is touched. 3,000 runs from a fixed
# seed by default (scripts/fuzz.sh); each lays out a stick anew, so runs are few but each is whole.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/fuzz.sh tests/stickfs/fuzz_journal tests/fuzz/corpus/journal \
    "${DAYPLATE_JOURNAL_FUZZ_RUNS:-3000}" "touched a file that is not the program's"
