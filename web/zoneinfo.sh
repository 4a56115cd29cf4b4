#!/usr/bin/env bash
# The zone database the import's --tz reads (Debian's tzdata, through libical), laid out for the
# page (web/zones.mjs packs it): the zone files copied into OUT/zoneinfo/, and the names that are links to
# another zone listed in OUT/zoneinfo-links.txt ("NAME TARGET" a line), to be made links again
# in the page's file system, so each zone's bytes are carried once. Left out: the leap-second
# variants (right/), the build machine's own zone (localtime) and the files that are no zone.
# web/zoneinfo.sh ZONEINFO OUT
set -euo pipefail
src=${1:?usage: web/zoneinfo.sh ZONEINFO OUT}
out=${2:?usage: web/zoneinfo.sh ZONEINFO OUT}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/zoneinfo" "$out/zoneinfo-links.txt"
mkdir -p "$out/zoneinfo"
cd "$src"
skip=(-path ./right -o -path ./localtime -o -path ./tzdata.zi -o -path ./leapseconds
    -o -path ./leap-seconds.list -o -path ./iso3166.tab -o -path ./zone1970.tab)
[ -f zone.tab ] || { echo "zoneinfo.sh: $src/zone.tab not found (is tzdata installed?)" >&2; exit 1; }
find . \( "${skip[@]}" \) -prune -o -type f -print | LC_ALL=C sort |
    while read -r f; do
        mkdir -p "$out/zoneinfo/$(dirname "$f")"
        cp "$f" "$out/zoneinfo/$f"
    done
find . \( "${skip[@]}" \) -prune -o -type l -printf '%P %l\n' | LC_ALL=C sort > "$out/zoneinfo-links.txt"
if grep -q ' /' "$out/zoneinfo-links.txt"; then
    echo "zoneinfo.sh: a link in $src leads outside it:" >&2
    grep ' /' "$out/zoneinfo-links.txt" >&2
    exit 1
fi
