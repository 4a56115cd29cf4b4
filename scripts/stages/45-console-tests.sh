#!/usr/bin/env bash
# The plugin's tests on the console's data model: cross-built for 32-bit MIPS Linux and run
# under qemu-mipsel (scripts/test-mipsel.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/test-mipsel.sh build-mipsel
# A benchmark, not a check: the console instructions of one overlay frame, printed for the log.
bench=$(scripts/bench-console-frame.sh build-console)
echo "$bench"
grep -E '^draw_overlay,|^scan-out:' <<<"$bench" |
    scripts/figures.sh 45-console-frame "A frame's cost on the console (scripts/stages/45-console-tests.sh)"
