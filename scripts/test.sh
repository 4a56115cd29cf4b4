#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: each stage in scripts/stages/, in order.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for stage in scripts/stages/*.sh; do
    echo "=== ${stage##*/}"
    "$stage"
done
echo "=== all tests passed"
