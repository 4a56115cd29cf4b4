#!/usr/bin/env bash
# Builds the release a user downloads: scripts/release.sh -> out/release/dayplate-VERSION.zip
#
# VERSION is the project's, set once in CMakeLists.txt (project(dayplate VERSION ...)); the
# module's information record carries the same. The zip holds one folder, dayplate-VERSION/:
#   seplugins/dayplate.prx, seplugins/dayplate/   the standard module and the example data,
#                                                 laid out as they go on the memory stick
#   kanji-edition/dayplate.prx                    the kanji edition's module
#   kanji-edition/dayplate/glyphs.fnt             its glyph file, for the data folder
#   web/                                          the web page's static files
#   INSTALL.txt, INSTALL.ja.txt                   the install guide in English and Japanese, CR LF line ends
#   licences/                                     the project's licence and the font data's
#   SHA256SUMS.txt                                the SHA-256 of every other file
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "release: $*" >&2; exit 1; }

version=$(sed -n 's/^project(dayplate VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project(dayplate VERSION ...) in CMakeLists.txt"
[ -x scripts/web.sh ] || fail "scripts/web.sh does not exist yet, so the web page cannot be built"

scripts/build-console.sh
for module in out/console/dayplate.prx out/console/dayplate-kanji.prx; do
    [ -f "$module" ] || fail "$module is missing: scripts/build-console.sh did not build it"
done
scripts/web.sh --build-only
[ -f out/web/index.html ] || fail "out/web/index.html is missing after scripts/web.sh --build-only"

name=dayplate-$version
stage=out/release/$name
rm -rf "$stage" "out/release/$name.zip"
mkdir -p "$stage/seplugins" "$stage/kanji-edition" "$stage/licences"
cp out/console/dayplate.prx "$stage/seplugins/dayplate.prx"
cp -R examples/stick/seplugins/dayplate "$stage/seplugins/dayplate"
cp out/console/dayplate-kanji.prx "$stage/kanji-edition/dayplate.prx"
mkdir -p "$stage/kanji-edition/dayplate"
cp render/font/glyphs.fnt "$stage/kanji-edition/dayplate/glyphs.fnt"
cp -R out/web "$stage/web"
sed "s/@VERSION@/$version/; s/\$/\r/" docs/install-guide.txt >"$stage/INSTALL.txt"
sed "s/@VERSION@/$version/; s/\$/\r/" docs/install-guide.ja.txt >"$stage/INSTALL.ja.txt"
cp render/font/LICENCE-font-data.txt "$stage/licences/font-data.txt"
project_licence=0
for licence in LICENSE LICENSE.txt LICENSE.md LICENCE LICENCE.txt COPYING; do
    if [ -f "$licence" ]; then
        cp "$licence" "$stage/licences/$licence"
        project_licence=1
    fi
done
[ $project_licence -eq 1 ] ||
    echo "release: warning: the project has no licence file (LICENSE); the release carries the font data's only" >&2

(cd "$stage" && find . -type f ! -name SHA256SUMS.txt | sed 's|^\./||' | LC_ALL=C sort |
    xargs -d '\n' sha256sum >SHA256SUMS.txt)
# The same inputs give the same zip: fixed times and modes, sorted entries, no extra attributes.
scripts/pack-zip.sh out/release "$name" "out/release/$name.zip"
echo "wrote out/release/$name.zip ($(stat -c %s "out/release/$name.zip") bytes, $(wc -l <"$stage/SHA256SUMS.txt") files)"
