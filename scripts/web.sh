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

# Debian's emscripten runs its tools with a Node.js that must find Debian's JavaScript packages.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web --target dayplate_web dayplate_web_kanji

out=out/web
rm -rf "$out"
mkdir -p "$out/example"
cp web/index.html web/style.css build-web/web/dayplate.js build-web/web/dayplate.wasm "$out/"
# The kanji edition's module, fetched only when the page switches to it.
cp build-web/web/dayplate-kanji.js build-web/web/dayplate-kanji.wasm "$out/"
NODE_PATH="$cache/node/node_modules" "$cache/node/node_modules/.bin/esbuild" web/main.js \
    --bundle --minify --format=iife --target=chrome100,firefox100,safari15 --log-level=warning \
    --outfile="$out/app.js"
# The licences of the packages bundled into app.js.
for license in "$cache"/node/node_modules/{codemirror,@codemirror/*,@lezer/*,@marijn/*,crelt,style-mod,w3c-keyname,fflate}/LICENSE*; do
    [ -f "$license" ] || continue
    package=${license#"$cache"/node/node_modules/}
    printf '== %s\n\n' "${package%/*}"
    cat "$license"
    printf '\n'
done > "$out/licenses.txt"
# The example stick, with the list of its files the page fetches.
cp -r examples/stick/. "$out/example/"
(cd "$out/example" && find . -type f ! -name files.json | sed 's|^\./||' | sort |
    node -e 'const l=require("fs").readFileSync(0,"utf8").split("\n").filter(Boolean); process.stdout.write(JSON.stringify(l))' \
    > files.json)
echo "built $out/"

[ "$build_only" = yes ] && exit 0
echo "serving http://localhost:$port/ (any static file server will do; Ctrl-C to stop)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
