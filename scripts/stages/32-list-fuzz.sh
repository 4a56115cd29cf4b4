#!/usr/bin/env bash
# Fuzzes the plugin list's reader and the installer's edits: whatever the list holds, install
# enables exactly the plugin and keeps every other line. 120,000 runs from a fixed seed by
# default (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/fuzz.sh tests/installer/fuzz_plugin_list tests/fuzz/corpus/plugin_list \
    "${DAYPLATE_LIST_FUZZ_RUNS:-120000}" "broke a list edit"
