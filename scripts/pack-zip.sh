#!/usr/bin/env bash
# Packs a folder into a zip that depends on nothing but the files' names and bytes:
# scripts/pack-zip.sh PARENT NAME ZIP packs PARENT/NAME/ into ZIP (an absolute path, or one
# relative to the current folder). Every entry gets the same time, the mode 0644 (a file) or
# 0755 (a folder) whatever the umask or the modes the files were made with, sorted names and
# no extra attributes, so the same inputs give the same zip on any machine.
set -euo pipefail
parent=$1 name=$2 zip=$3
case $zip in /*) ;; *) zip=$PWD/$zip ;; esac
[ -d "$parent/$name" ] || { echo "pack-zip: no folder $parent/$name" >&2; exit 2; }
rm -f "$zip"
find "$parent/$name" -type d -exec chmod 0755 {} +
find "$parent/$name" -type f -exec chmod 0644 {} +
find "$parent/$name" -exec touch -h -d '2000-01-01 00:00:00 UTC' {} +
(cd "$parent" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$zip")
