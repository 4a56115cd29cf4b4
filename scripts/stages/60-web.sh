#!/usr/bin/env bash
# The web page: builds out/web/ and tests it in headless Chromium and Firefox ESR against the
# simulator program (preview, file:// opening, the first screen, checker findings while typing, a
# pad chord, the downloaded zip, bad input, the settings form, the month agenda, the pad and the
# page by pointer and keyboard), then prints its figures: download size, time to first preview,
# cost per frame.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/build.sh build
scripts/web.sh --build-only
tools/proof/emu/setup.sh >/dev/null
# The page and the program both speak the caller's language: the tests read their English words
# (and ask for Japanese where they test it), whatever the locale of whoever runs them.
LANGUAGE= LC_ALL=C.UTF-8 timeout 600 node --test tests/web/
figures=$(timeout 300 node tests/web/figures.mjs)
echo "$figures"
scripts/figures.sh 60-web "The web page (scripts/stages/60-web.sh)" <<<"$figures"
