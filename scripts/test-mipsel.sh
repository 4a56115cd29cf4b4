#!/usr/bin/env bash
# The plugin's tests on the console's data model: the plugin, the simulated console and the
# tests cross-built for 32-bit little-endian MIPS Linux and run under qemu-mipsel.
# scripts/test-mipsel.sh [folder]   (default build-mipsel)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-mipsel}
jobs=${JOBS:-4}
toolchain=$PWD/cmake/mipsel-linux.cmake
gtest=$PWD/$dir/googletest-install
# Flags from the toolchain file stick in a build folder's cache: a changed file needs a new one.
if [ -f "$dir/tests/CMakeCache.txt" ] && [ "$toolchain" -nt "$dir/tests/CMakeCache.txt" ]; then
    rm -rf "$dir"
fi
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$dir/googletest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
    cmake --build "$dir/googletest" -j "$jobs" >/dev/null
    cmake --install "$dir/googletest" >/dev/null
fi
cmake -S . -B "$dir/tests" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest/lib/cmake/GTest" | grep "leaves out" || true
cmake --build "$dir/tests" -j "$jobs"
export QEMU_LD_PREFIX=/usr/mipsel-linux-gnu
# The long run's ten days take minutes under qemu; five still cross the end of the year.
export DAYPLATE_LONG_RUN_DAYS=${DAYPLATE_LONG_RUN_DAYS:-5}
# Likewise the schedule exploration: a few dozen seeds there, the PC builds run three hundred.
export DAYPLATE_SCHEDULE_SEEDS=${DAYPLATE_SCHEDULE_SEEDS:-40}
ctest --test-dir "$dir/tests" --output-on-failure -j "$jobs" --timeout 300
