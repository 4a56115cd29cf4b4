#!/usr/bin/env bash
# Builds the console module in both editions: scripts/build-console.sh ->
# out/console/dayplate.prx (standard font) and out/console/dayplate-kanji.prx (with the kanji)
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
    -DDAYPLATE_HOST_TOOLS="$PWD/$host/tools/buildtools" >/dev/null
cmake --build "$cross" -j "$jobs"
mkdir -p out/console
for module in dayplate.prx dayplate-kanji.prx; do
    cp "$cross/$module" "out/console/$module"
    echo "wrote out/console/$module ($(stat -c %s "out/console/$module") bytes)"
done
