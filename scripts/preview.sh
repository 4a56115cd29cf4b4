#!/usr/bin/env bash
# The main job: builds the PC tools and renders the preview into out/preview/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
mkdir -p out/preview
build/tools/font_sheet/font_sheet out/preview/font_sheet.png
echo "wrote out/preview/font_sheet.png"
