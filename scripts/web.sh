#!/usr/bin/env bash
# The web page: installs what it needs, builds it into out/web/ (static files only) and serves it
# on localhost. scripts/web.sh [--build-only] [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=no
port=8080
while [ $# -gt 0 ]; do
    case $1 in
        --build-only) build_only=yes ;;
        --port) port=$2; shift ;;
        *) echo "usage: scripts/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
    esac
    shift
done

scripts/install-deps.sh
cache=$(web/setup.sh)
libical=$(web/libical.sh "$cache")

# Debian's emscripten runs its tools with a Node.js that must find Debian's JavaScript packages.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDAYPLATE_WEB_LIBICAL="$libical" >/dev/null
cmake --build build-web --target dayplate_web dayplate_web_kanji

out=out/web
rm -rf "$out"
mkdir -p "$out"
NODE_PATH="$cache/node/node_modules" "$cache/node/node_modules/.bin/esbuild" web/main.js \
    --bundle --minify --format=iife --target=chrome100,firefox100,safari15 --log-level=warning \
    --outfile=build-web/app.js
# One HTML file with the styles, the standard edition's program, the example stick and the
# script inside, so it opens by double-click as well as from a server.
node web/assemble.mjs web/index.html web/style.css build-web/web/dayplate.js examples/stick \
    build-web/app.js "$out/index.html"
# The kanji edition's program (its module inside), loaded only when the page switches to it.
cp build-web/web/dayplate-kanji.js "$out/"
# The console modules the page installs (scripts/build-console.sh builds them; the release's),
# loaded when an install is first made. Without them the page says how to build them.
node -e '
const fs = require("fs");
const out = {};
for (const [id, file] of [["standard", "out/console/dayplate.prx"], ["kanji", "out/console/dayplate-kanji.prx"]])
    if (fs.existsSync(file)) out[id] = fs.readFileSync(file).toString("base64");
fs.writeFileSync(process.argv[1], "// The console modules the page installs: see scripts/web.sh.\n" +
    `globalThis.dayplateModules = ${JSON.stringify(out)};\n`);
' "$out/dayplate-modules.js"
# The zone database the import's zones come from, loaded when a calendar is first imported.
web/zoneinfo.sh /usr/share/zoneinfo build-web/zones
node web/zones.mjs build-web/zones "$out/dayplate-zones.js"
# The pages the page's panels link to, and the licences its footer links to.
mkdir -p "$out/docs" "$out/licences"
# Their folders are kept, so that the links between them hold.
for page in user/web.md dev/web-page.md user/simulator.md dev/companion-writes.md user/checking.md user/rules.md dev/figures.md \
    user/import.md user/holidays.md user/installer.md user/editions.md user/file-formats.md install-guide.txt \
    user/checking.ja.md user/installer.ja.md user/rules.ja.md install-guide.ja.txt; do
    mkdir -p "$(dirname "$out/docs/$page")"
    cp "docs/$page" "$out/docs/$page"
done
cp LICENSE "$out/licences/LICENSE"
cp render/font/LICENCE-font-data.txt "$out/licences/font-data.txt"
# The licences of the packages bundled into the page's script.
for license in "$cache"/node/node_modules/{codemirror,@codemirror/*,@lezer/*,@marijn/*,crelt,style-mod,w3c-keyname,fflate,fast-png,iobuffer}/LICENSE*; do
    [ -f "$license" ] || continue
    package=${license#"$cache"/node/node_modules/}
    printf '== %s\n\n' "${package%/*}"
    cat "$license"
    printf '\n'
done > "$out/licenses.txt"
# The module carries libical (built from Debian's source) and the zone database (Debian's tzdata).
for license in "$libical"/share/licenses/*; do
    printf '== libical %s\n\n' "${license##*/}"
    cat "$license"
    printf '\n'
done >> "$out/licenses.txt"
printf '== tzdata (the zone database)\n\n' >> "$out/licenses.txt"
cat /usr/share/doc/tzdata/copyright >> "$out/licenses.txt"
echo "built $out/"

[ "$build_only" = yes ] && exit 0
echo "serving http://localhost:$port/ (any static file server will do; Ctrl-C to stop)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
