#!/usr/bin/env bash
# The console build in an emulator: the test loader plays the home menu and the firmware (it
# starts the plugin module from a memory stick and raises its power events); each case's frames
# are compared pixel for pixel with the simulator's for the same stick, date-time, pad timeline,
# power events and wallpaper. Pictures: out/emu/. Prints the console's service timings and the
# drift between the two sides (docs/dev/emulator-proof.md).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=${JOBS:-4}

scripts/build.sh build
scripts/build-console.sh
cmake -S tools/proof/psp_loader/console -B build-loader -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mipsel-console.cmake" \
    -DDAYPLATE_HOST_TOOLS="$root/build/tools/buildtools" >/dev/null
cmake --build build-loader -j "$jobs"

node --test tools/proof/emu/
tools/proof/emu/setup.sh >/dev/null

mkdir -p out/emu
build/tools/buildtools/wallpaper_png/wallpaper_png out/emu/wallpaper.png
# Bounded: emulation runs at about real time; the cases take about 7.5 minutes in all (the longest
# five and a half), and a failed run is retried once; the summary's last lines count the retries.
timeout 1800 node tools/proof/emu/prove.mjs --out out/emu --require-match yes \
    --loader build-loader/loader.elf --loader-half-rate build-loader/loader_half_rate.elf \
    --plugin out/console/dayplate.prx --plugin-kanji out/console/dayplate-kanji.prx \
    --sim build/tools/companion/command/dayplate \
    --wallpaper out/emu/wallpaper.png tools/proof/emu/cases/*.json | tee out/emu/prove.log
# The services' timings and the drift, for the build's figures page.
awk '/^=== emulator against simulator, pixel differences/ { exit } /^=== / { on = 1 } on' out/emu/prove.log |
    scripts/figures.sh 50-emulator "The emulator proof (scripts/stages/50-emulator.sh)"
