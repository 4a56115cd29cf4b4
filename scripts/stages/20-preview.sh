#!/usr/bin/env bash
# The README's main command, as a user runs it: the preview of the example stick for today.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/preview.sh
for f in out/preview/today.png out/preview/today.webp out/preview/font_sheet-kanji.png out/companion/bin/dayplate out/companion/bin/dayplate-kanji; do
    [ -s "$f" ] || { echo "preview did not write $f"; exit 1; }
done
