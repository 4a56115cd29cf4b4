#!/usr/bin/env bash
# Builds the console module: scripts/build-console.sh -> out/console/dayplate.prx
#
# The host tools (import_stubs, elf2prx, prx_check, ...) come from the PC build in build/
# (HOST_BUILD overrides it); the cross build lives in build-console/ (CONSOLE_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
host=${HOST_BUILD:-build}
cross=${CONSOLE_BUILD:-build-console}
jobs=${JOBS:-4}
cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$host" -j "$jobs" --target import_stubs elf2prx prx_check prx_inspect stack_budget
cmake -S . -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mipsel-console.cmake \
    -DDAYPLATE_HOST_TOOLS="$PWD/$host/tools" >/dev/null
cmake --build "$cross" -j "$jobs"
mkdir -p out/console
cp "$cross/dayplate.prx" out/console/dayplate.prx
echo "wrote out/console/dayplate.prx ($(stat -c %s out/console/dayplate.prx) bytes)"
