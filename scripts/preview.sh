#!/usr/bin/env bash
# The main job: builds the PC tools and the console modules, installs the companion into
# out/companion/, and previews the example memory stick for today on the simulated console: a
# still picture and an animation of two fade cycles in out/preview/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
# The console modules, which the companion's install copies to a memory stick.
scripts/build-console.sh >/dev/null
# The companion program, installed as a user runs it: out/companion/bin/dayplate, with the
# modules and the example data folder in out/companion/share/dayplate/.
cmake --install build --prefix out/companion >/dev/null
mkdir -p out/preview
out/companion/bin/dayplate preview --stick examples/stick \
    --png out/preview/today.png --animate out/preview/today.webp
echo "wrote out/preview/today.png (the screen as the first message shows at full strength)"
echo "wrote out/preview/today.webp (6.5 s from the end of start-up: fades and the turning frame)"
build/tools/buildtools/font_sheet/font_sheet out/preview/font_sheet.png
echo "wrote out/preview/font_sheet.png (every glyph of the built-in font)"
build/tools/buildtools/font_sheet/font_sheet --edition kanji out/preview/font_sheet-kanji.png
echo "wrote out/preview/font_sheet-kanji.png (every glyph of the kanji edition's font)"
echo "installed out/companion/bin/dayplate and dayplate-kanji: export PATH=\"$PWD/out/companion/bin:\$PATH\""
