#!/usr/bin/env bash
# The README's main command, as a user runs it: the preview of the example stick for today.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/preview.sh
for f in out/preview/today.png out/preview/today.webp out/preview/font_sheet-kanji.png out/companion/bin/dayplate out/companion/bin/dayplate-kanji \
    out/companion/share/dayplate/modules/dayplate.prx out/companion/share/dayplate/example/dayplate.ini; do
    [ -s "$f" ] || { echo "preview did not write $f"; exit 1; }
done
# The installed program works wherever it runs: install and doctor onto a scratch stick from
# another folder take the installed module and example, and the kanji build answers beside it.
bin=$PWD/out/companion/bin
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/stick/seplugins"
(cd "$scratch" && "$bin/dayplate" install stick --list seplugins/vsh.txt >/dev/null && "$bin/dayplate" doctor stick >/dev/null &&
    "$bin/dayplate" check stick >/dev/null) ||
    { echo "the installed dayplate failed outside the source folder"; exit 1; }
cmp -s "$scratch/stick/seplugins/dayplate.prx" out/console/dayplate.prx ||
    { echo "the installed dayplate did not install out/console/dayplate.prx"; exit 1; }
# The kanji edition's install brings its glyph file, and its checker and doctor find nothing.
mkdir -p "$scratch/kanji/seplugins"
(cd "$scratch" && "$bin/dayplate" --edition kanji install kanji --list seplugins/vsh.txt >/dev/null &&
    "$bin/dayplate" --edition kanji doctor kanji >/dev/null && "$bin/dayplate" --edition kanji check kanji >/dev/null) ||
    { echo "the installed dayplate-kanji failed outside the source folder"; exit 1; }
cmp -s "$scratch/kanji/seplugins/dayplate.prx" out/console/dayplate-kanji.prx &&
    cmp -s "$scratch/kanji/seplugins/dayplate/glyphs.fnt" render/font/glyphs.fnt ||
    { echo "the installed dayplate-kanji did not install its module and glyph file"; exit 1; }
