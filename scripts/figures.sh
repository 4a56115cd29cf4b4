#!/usr/bin/env bash
# Keeps one stage's figures for the build's figures page, out/figures.md, which the docs link to
# instead of copying a figure that the next change would make stale.
#   some-command | scripts/figures.sh SECTION TITLE
# The lines read become SECTION's part of the page (out/figures/SECTION.txt), and the page is
# made again from every stage's last part, in the order of their names.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { echo "usage: $0 SECTION TITLE < lines" >&2; exit 2; }
mkdir -p out/figures
{
    echo "$2"
    sed '/^[[:space:]]*$/d'
} >"out/figures/$1.txt"
page=out/figures.md.new
{
    echo "# Figures of the last build"
    echo
    echo "Written by the test stages on $(date -u +%Y-%m-%d) (scripts/figures.sh): each part is the last"
    echo "run of its stage in this checkout. The pages in docs/ link here rather than copy a figure."
    for part in out/figures/*.txt; do
        echo
        echo "## $(head -n 1 "$part")"
        echo
        tail -n +2 "$part" | sed 's/^/    /'
    done
} >"$page"
mv "$page" out/figures.md
