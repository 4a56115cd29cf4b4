#!/usr/bin/env bash
# Fetches the page's npm packages (the editor, the zip library and the bundler, pinned with their
# checksums in web/package-lock.json) into a cache, and builds libical for the browser there
# (web/libical.sh: Debian's source, its checksum checked), once. Prints the cache folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${DAYPLATE_WEB_CACHE:-$HOME/.cache/dayplate-web}
mkdir -p "$cache/node"
if ! cmp -s "$here/package-lock.json" "$cache/node/package-lock.json" ||
    [ ! -x "$cache/node/node_modules/.bin/esbuild" ]; then
    rm -rf "$cache/node/node_modules"
    cp "$here/package.json" "$here/package-lock.json" "$cache/node/"
    npm ci --silent --no-audit --no-fund --prefix "$cache/node" >/dev/null
fi
"$here/libical.sh" "$cache" >/dev/null
echo "$cache"
