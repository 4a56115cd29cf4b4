#!/usr/bin/env bash
# Fetches what the emulator runner needs into a cache, once: the emulator core's package tarball
# alone (its npm dependencies would bring every other core), unpacked, and playwright-core.
# Prints the cache folder. Needs the Debian packages of scripts/deps/emu.txt.
set -euo pipefail

core_package=@emulatorjs/core-ppsspp
core_version=4.2.3
core_sha1=75f93ee396a965881902ab039f09c29d08faaf87
playwright_version=1.66.1

cache=${DAYPLATE_EMU_CACHE:-$HOME/.cache/dayplate-emu}
mkdir -p "$cache"
cd "$cache"

if [ ! -f core/ppsspp_libretro.wasm ] || [ ! -f core/$core_version.ok ]; then
    rm -rf core pack && mkdir pack
    (cd pack && npm pack --silent "$core_package@$core_version" >/dev/null)
    tarball=$(ls pack/*.tgz)
    echo "$core_sha1  $tarball" | sha1sum -c --quiet - ||
        { echo "emu setup: $tarball does not match its published checksum" >&2; exit 1; }
    tar -xzf "$tarball" -C pack
    # The .data file is a 7z archive holding the core's script and WebAssembly.
    7z x -y -ocore pack/package/ppsspp-thread-wasm.data >/dev/null
    7z x -y -ocore/assets pack/package/ppsspp-assets.zip >/dev/null
    rm -rf core/assets/debugger  # the emulator's web debugger, not needed
    (cd core/assets && find . -type f | sed 's|^\./||' | sort) > core/assets.txt
    rm -rf pack
    touch core/$core_version.ok
fi

if [ ! -f node/node_modules/playwright-core/package.json ] ||
    [ "$(node -p "require('./node/node_modules/playwright-core/package.json').version")" != \
        "$playwright_version" ]; then
    rm -rf node && mkdir node
    npm install --silent --no-audit --no-fund --prefix node "playwright-core@$playwright_version" \
        >/dev/null
fi

echo "$cache"
