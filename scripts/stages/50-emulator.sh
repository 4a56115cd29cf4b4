#!/usr/bin/env bash
# The console build in an emulator: the test loader plays the home menu and starts the plugin
# module from a memory stick; each case's framebuffer is compared pixel for pixel with the
# simulator's for the same stick, date-time, pad timeline and wallpaper. Pictures: out/emu/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=${JOBS:-4}

scripts/build.sh build
scripts/build-console.sh
cmake -S tools/psp_loader/console -B build-loader -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mipsel-console.cmake" \
    -DDAYPLATE_HOST_TOOLS="$root/build/tools" >/dev/null
cmake --build build-loader -j "$jobs"

node --test tools/emu/
tools/emu/setup.sh >/dev/null

mkdir -p out/emu
build/tools/wallpaper_png/wallpaper_png out/emu/wallpaper.png
# Bounded: each emulator run takes about 10-20 s and is retried once.
timeout 900 node tools/emu/prove.mjs --out out/emu --require-match yes \
    --loader build-loader/loader.elf --loader-half-rate build-loader/loader_half_rate.elf \
    --plugin out/console/dayplate.prx --plugin-kanji out/console/dayplate-kanji.prx \
    --sim build/tools/sim/dayplate-sim \
    --wallpaper out/emu/wallpaper.png tools/emu/cases/*.json
